#include "printjob.h"

#include "errors.h"
#include "printdata.h"

#include <exception>

namespace PrintJob {

Result run(QPaintDevice *device, const PageSetup &setup, const QString &footerText,
           const std::function<void(PrintData &)> &print)
{
    try {
        PrintData job(device, setup, footerText);
        try {
            print(job);
        } catch (const PageOutOfRangeException &) {
            // The range ended before the printout: what lies in it is printed.
        }
        job.finish();
        return {};
    } catch (const BrvError &error) {
        return {false, error.message()};
    } catch (const std::exception &error) {
        return {false, QString::fromLocal8Bit(error.what())};
    }
}

} // namespace PrintJob
