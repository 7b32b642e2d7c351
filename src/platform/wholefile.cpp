#include "wholefile.h"

#include <QSaveFile>

namespace WholeFile {

bool write(const QString &file, const Writer &writer, QString *error)
{
    QSaveFile out(file);
    const auto failed = [&out, error](const QString &why) {
        // Left uncommitted, the temporary file goes with the save file.
        out.cancelWriting();
        if (error)
            *error = why;
        return false;
    };
    if (!out.open(QIODevice::WriteOnly))
        return failed(out.errorString());
    if (!writer(out))
        return failed(out.error() == QFileDevice::NoError ? QString() : out.errorString());
    // The last bytes of a small file wait in the device's buffer, and commit()
    // puts the file in place even when writing them fails: they are written
    // and checked here first.
    if (!out.flush() || out.error() != QFileDevice::NoError)
        return failed(out.errorString());
    if (!out.commit())
        return failed(out.errorString());
    return true;
}

bool write(const QString &file, QByteArrayView bytes, QString *error)
{
    return write(
        file,
        [bytes](QIODevice &device) {
            // A write cut short by a full disk reports no error; the next
            // one does, and gives the reason.
            for (QByteArrayView rest = bytes; !rest.isEmpty();) {
                const qint64 written = device.write(rest.data(), rest.size());
                if (written <= 0)
                    return false;
                rest = rest.sliced(written);
            }
            return true;
        },
        error);
}

} // namespace WholeFile
