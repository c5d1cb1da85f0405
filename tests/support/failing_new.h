#pragma once
// Makes the n-th non-throwing allocation from now on (new (std::nothrow) ..., single or array)
// fail, so that the program's allocation reports can be seen. 0 turns it off. A test program that
// uses it compiles tests/support/failing_new.cpp in.
void FailNothrowNew(int nth);
