#pragma once

#include <QByteArray>
#include <QString>
#include <cstdio>

// Standard output that remembers its first failure. A plan cut short by a full disk looks like a
// whole one to the next reader, so every write, the final flush and the close are checked.
class CheckedOutput
{
public:
    explicit CheckedOutput(FILE* stream) : m_stream(stream) {}

    // Writes and flushes; false once anything written was lost.
    bool write(const QByteArray& bytes);
    // Flushes and closes the descriptor, where a deferred write error shows at last; false when
    // anything written was lost.
    bool close();
    bool failed() const { return m_error != 0; }
    // The program was started without this stream: anything written to it is lost.
    void setMissing() { m_missing = true; }
    // The first failure in the system's words.
    QString problem() const;

private:
    FILE* m_stream;
    int m_error = 0;
    bool m_wrote = false;
    bool m_missing = false;
};

// Opens the null device on any of descriptors 0 to 2 that the program was started without, so
// that no file it opens later takes their place. Returns whether standard output was missing.
bool FillMissingStandardDescriptors();
