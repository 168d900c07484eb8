// The program that checks a library's layers: it links the whole library with only the libraries
// it declares, so any call the library makes outside them is an undefined symbol.
int main() { return 0; }
