#pragma once

#include <QString>

#include <functional>

class PrintData;
class QPaintDevice;
struct PageSetup;

// Runs one print job from start to end.
namespace PrintJob {

// How a job ended: printed means every page it drew reached the device, also
// when it stopped at the end of its page range.
struct Result
{
    bool printed = true;
    // Why a job failed, for the user.
    QString error;
};

// Makes the job's page model on the device, lets print draw the pages, and
// hands them to the device. A page refused after the page range ends the job
// as printed; any other error, and a device that cannot begin or finish, ends
// it as failed with the error's message.
Result run(QPaintDevice *device, const PageSetup &setup, const QString &footerText,
           const std::function<void(PrintData &)> &print);

} // namespace PrintJob
