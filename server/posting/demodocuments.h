#pragma once

namespace module {
class AccountDb;
class PostingRegistry;
} // namespace module

namespace posting {

// Saves the demo account set's documents of the current month through the same apply and audit
// as a client's (purchase receipts and sales issues, some audited), so that stock, costs and
// balances agree with them, and moves the bill-number counters on past them.
void addDemoDocuments(module::AccountDb &db, const module::PostingRegistry &postings);

} // namespace posting
