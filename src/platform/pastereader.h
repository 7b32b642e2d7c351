#pragma once

#include "pastereading.h"

#include <QString>
#include <QTextDocumentFragment>

#include <chrono>
#include <sys/types.h>

// Reads styled text pasted into a text field in a process of its own, which
// it ends when the reading costs more than its time: Qt's reading of HTML
// cannot be stopped part way, and some text of a few kilobytes costs it
// minutes and gigabytes (see PasteReading). The process is started once, with
// the first reader asked for, and started anew after it was ended; it is
// small, its memory is not the program's, and it holds no lock of the
// program's threads.
//
// The time is the processor time the reading process spends on the paste,
// reading it and laying it out: what the paste costs, whatever else the
// machine or the program is doing. A process that spends none for a while
// (stopped, or waiting on something that does not come) is ended as well.
// What it read comes back as a transcript, which reads back in time linear
// in its size (see DocumentTranscript), while the process lays the text out.
class PasteReader
{
public:
    // How a reading ended.
    enum class Outcome {
        // Read and laid out within the time: the fragment is the paste.
        Read,
        // The time was up first, or the reading failed (the process ended:
        // a lack of memory or a crash in Qt's reading ends only that process).
        Failed,
        // No reading process could be started.
        NotTried,
    };

    // The reader of the program: its process is started when it is first
    // asked for, and ended with the program.
    static PasteReader &instance();

    // Reads the request within the processor time given; the fragment, on
    // Read, is what goes into the field.
    Outcome read(const PasteReading::Request &request, std::chrono::milliseconds time,
                 QTextDocumentFragment &fragment);

    // The reading process, for tests: 0 when there is none.
    pid_t process() const;

    // The program a reading process runs, found beside the program (in the
    // libexec folder next to its own), where it was built, or where it is
    // installed.
    static QString readingProgram();

    PasteReader(const PasteReader &) = delete;
    PasteReader &operator=(const PasteReader &) = delete;
    ~PasteReader();

private:
    PasteReader();
    // Starts a reading process when there is none; false when none can be.
    bool start();
    // Waits for the process to say it is ready.
    bool awaitReady();
    // Whether the process answers that it is there.
    bool answers();
    // Ends the process, and waits for it.
    void end();

    pid_t m_process = 0;
    int m_socket = -1;
    bool m_ready = false;
};
