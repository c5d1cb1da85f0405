#include "arrayt.h"

// The two arrays the program uses, compiled once here so the library itself checks them.
template class ArrayT<int>;
template class ArrayT<ArrayT<int>>;
