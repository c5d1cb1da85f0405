#pragma once
// Makes the n-th non-throwing allocation from now on (new (std::nothrow) ...) fail, so that the
// program's allocation reports can be seen. 0 turns it off.
void FailNothrowNew(int nth);
