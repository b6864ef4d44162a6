#pragma once

// The module's only public header: payments, deposits, cheques, wallets, instalments and the financial
// windows.

namespace kv {

class FormRegistry;

// Registers the module's windows with the catalogue's registry at start-up.
void registerFinanceForms(FormRegistry& forms);

} // namespace kv
