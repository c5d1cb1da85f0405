/*
 * Descriptor 2 is pointed at an unnamed temporary file, so writes that bypass stdio are caught
 * too; the destructor points it back.
 */
#pragma once
// Collects what this process writes on the error output while the object lives.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <unistd.h>

class StderrCapture {
public:
    StderrCapture()
    {
        std::fflush(stderr);
        m_pFile = std::tmpfile();
        m_fdSaved = ::dup(2);
        if (m_pFile == nullptr || m_fdSaved < 0 || ::dup2(::fileno(m_pFile), 2) < 0)
            ADD_FAILURE() << "cannot redirect the error output";
    }
    ~StderrCapture()
    {
        // Flushed before the descriptor is restored, or text still buffered would land on the real
        // error output.
        std::fflush(stderr);
        if (m_fdSaved >= 0) {
            ::dup2(m_fdSaved, 2);
            ::close(m_fdSaved);
        }
        if (m_pFile != nullptr)
            std::fclose(m_pFile);
    }
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    // Everything written so far.
    std::string Text() const
    {
        std::fflush(stderr);
        std::string strText;
        if (m_pFile == nullptr)
            return strText;
        // Descriptor 2 shares this file's offset, so rewinding moves it as well; reading to the
        // end puts it back where the next write belongs.
        std::rewind(m_pFile);
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, m_pFile)) > 0;)
            strText.append(buffer, n);
        return strText;
    }

private:
    std::FILE* m_pFile = nullptr;
    int m_fdSaved = -1;
};
