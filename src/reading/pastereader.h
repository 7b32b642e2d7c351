#pragma once

#include "pastereading.h"

#include <QPointer>
#include <QString>
#include <QTextDocumentFragment>

#include <chrono>
#include <memory>
#include <sys/types.h>
#include <vector>

class QSocketNotifier;
class QTemporaryDir;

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
//
// No paste waits on a process beyond that time or the while without progress,
// whatever state the process is in: a process that is starting is watched as
// one that reads, and one that does not end once killed (held by a stopped
// tracer) is let go and waited for later. The process is known by a
// descriptor of its own, so the program signals and waits for no process but
// its own, even when the system reaps its children for it. When the program
// runs an event loop it notices the process's end at once and starts another,
// so that the next paste finds one ready.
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
    // A process that was ended and not yet waited for: its number, and its
    // descriptor (-1 where the system has none).
    struct Ended
    {
        pid_t process = 0;
        int descriptor = -1;
    };

    PasteReader();
    // Starts a reading process when there is none; false when none can be.
    bool start();
    // Ends the process, and waits for it a short while: one that has not
    // ended by then is waited for later.
    void end();
    // Waits for a process to say it is ready, within the processor time
    // given and while it makes progress, starting one where there is none.
    bool awaitReady(std::chrono::nanoseconds time);
    // Takes the process's word that it is ready, when it has said so.
    void takeReady();
    // Takes the end of the processes that ended since they were last looked
    // at: those ended earlier, and the process itself, which is then
    // replaced when it was ready (so that one that cannot start is not
    // started again and again).
    void collectEnded();
    // Whether the ended process has been waited for; reports how it ended.
    bool reap(const Ended &ended);
    // Watches the process's end from the event loop, where there is one.
    void noticeEnd();
    void stopNoticing();
    // The environment a reading process starts with.
    std::vector<QByteArray> environment();

    pid_t m_process = 0;
    int m_processDescriptor = -1;
    int m_socket = -1;
    bool m_ready = false;
    // Whether the process replaced one that ended, before any paste.
    bool m_replacement = false;
    QPointer<QSocketNotifier> m_endNotice;
    std::vector<Ended> m_unreaped;
    // Where the sanitizers of the reading processes write their reports.
    std::unique_ptr<QTemporaryDir> m_reports;
};
