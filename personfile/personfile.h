#pragma once

// The module's only public header: the person file, examinations, documents and images.

namespace kv {

class FormRegistry;

// Registers the module's windows with the catalogue's registry at start-up.
void registerPersonFileForms(FormRegistry& forms);

} // namespace kv
