#pragma once
// Fixed texts of the fatal meshing errors 2000 to 2075.

// The text of a fatal error number, or null for a number outside the table.
const char* GetFatalMessage(int number);
