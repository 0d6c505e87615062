#pragma once

namespace module {
class AccountDb;
}

namespace posting {

// The demo account set's personnel records of the current month (contracts, training, appraisals,
// transfers, rewards and penalties, wage changes) and this month's payroll table, its lines
// worked out with the account set's own item formulas and its item configuration frozen, so that
// every personnel and payroll window has something to show.
void addDemoPersonnel(module::AccountDb &db);

} // namespace posting
