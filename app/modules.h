#pragma once

namespace kv {

class FormRegistry;

// Registers the windows of the core and of every module, in subsystem order.
// Called once by the program entry (and by the tests' entry) before any window opens.
void registerAllModules(FormRegistry& forms);

} // namespace kv
