/* A library a test COM server imports, kept out of the tests' own folder. */
__declspec(dllexport) int ComServerHelperValue(void) { return 1; }
