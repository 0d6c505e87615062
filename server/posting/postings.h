#pragma once

namespace module {
class PostingRegistry;
}

namespace posting {

// Registers the posting handler of every provider whose rows move stock, costs or balances.
void registerAll(module::PostingRegistry &registry);

} // namespace posting
