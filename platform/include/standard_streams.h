#pragma once
// What a program does first thing, before it opens any file or connection.

// Opens /dev/null on each of the descriptors 0, 1 and 2 that is closed, so that no file, socket
// or X connection opened later becomes the standard input, output or error output (a message
// written to the error output would otherwise go into it). Ignores SIGPIPE, so that writing to
// a pipe whose reader has gone is an error the writer handles (EPIPE), not the program's end.
// False when a closed descriptor cannot be filled: the program should end at once.
bool PrepareStandardStreams();
