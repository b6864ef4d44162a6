#pragma once

// libTolvane.so hides every symbol but those marked here.
#define TOLVANE_API __attribute__((visibility("default")))
