#pragma once

#include <QByteArrayView>
#include <QString>

#include <functional>

class QIODevice;

// Writes that replace a whole file: a saved document, an export, a printout.
// A write that fails part way (a full disk, a file-size limit, a folder that
// cannot be written) must never leave the file cut short, so every such write
// goes to a temporary file beside the file, and that one takes the file's
// place only once each of its bytes is known to be written. Where the folder
// refuses a new file for want of permission (EACCES or EPERM) but the file
// itself can be written, the file is overwritten where it is, once the disk
// has given the room for all of its new contents. A folder that refuses the
// new file for any other reason (a disk out of room for files, a read-only
// file system, a name too long) fails the write and keeps the file whole,
// since the same cause could stop an overwrite part way.
namespace WholeFile {

// Writes the file's new contents to the device; answers false when it could
// not write all of them.
using Writer = std::function<bool(QIODevice &device)>;

// Lets the writer fill a temporary file and puts it in the file's place once
// every byte has reached the disk; written in place, the writer fills memory
// first. On any failure, the writer's included, it answers false, leaves the
// file as it was and no temporary file behind, and puts why in error when one
// is given (empty when the writer failed). Only a disk that fails while an
// existing file is overwritten in place can leave that file changed.
bool write(const QString &file, const Writer &writer, QString *error = nullptr);

// The same for contents that are all at hand.
bool write(const QString &file, QByteArrayView bytes, QString *error = nullptr);

} // namespace WholeFile
