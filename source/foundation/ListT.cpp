#include "ListT.h"

#include "PairT.h"
#include "refobj.h"

// The settings file's list, compiled once here so the library itself checks it.
template class ListT<PairT<RefString, RefString>>;
