// Case-insensitive comparison of C strings, as the Win32 C library offers it.
#pragma once

// Compares a and b character by character after tolower in the C locale:
// -1, 0 or 1 as a is less than, equal to or greater than b; a proper prefix is
// the lesser. A null pointer compares like the empty string.
int stricmp(char const* a, char const* b);
