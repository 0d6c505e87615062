#pragma once

namespace module {
class PostingRegistry;
} // namespace module

namespace posting {

// Base data named by documents or other data is not deleted: the server runs the lists' own
// reference checks on every delete through their providers, over every row of the account set,
// whatever the deleting client could see.
class ReferenceChecks
{
public:
    static void install(module::PostingRegistry &registry);
};

} // namespace posting
