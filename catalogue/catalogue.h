#pragma once

// The module's only public header: services and tariffs, insurers and classifications, restrictions, formulas
// and stock.

namespace kv {

class FormRegistry;

// Registers the module's windows with the catalogue's registry at start-up.
void registerCatalogueForms(FormRegistry& forms);

// The goods item last chosen in a warehouse window; 0 or less when none.
int warehouseSelectedCs();

} // namespace kv
