#pragma once

#include <QByteArrayView>
#include <QString>

#include <functional>

class QIODevice;

// Writes that replace a whole file: a saved document, an export, a printout,
// a saved log. A write that fails part way (a full disk, a file-size limit, a
// folder that cannot be written) must never leave the file cut short, and a
// write never changes who may do what with the file.
//
// A file that the user may not write is never written, whatever the folder
// allows: it is asked as a write to it would ask (the ids the process uses,
// so root may; its access list; an immutable or append-only flag; a
// read-only mount), and a refusal leaves its bytes, length and times as they
// were.
//
// Where a new file can take the old one's place whole, every such write goes
// to a temporary file beside the file, which takes the file's place only once
// each of its bytes is known to be written: a file that does not exist yet,
// or a regular file with one name, owned by the user, whose group, mode and
// extended attributes the new file can be given. The attributes are all the
// user may see, the POSIX access list among them (on Linux): the new file
// gets the old one's and no others, so a folder's default access list does
// not reach it. A folder that refuses that new file for another reason than
// permission (a disk out of room for files, a read-only file system) fails
// the write and keeps the file whole, since the same cause could stop an
// overwrite part way. The new file that replaces an old one is its owner's
// alone from the moment it is made until it has the old one's rights; one
// that has no old file is made as any new file is, 0666 less the umask, of
// the group the folder gives.
//
// Where a new file would change what the file is (another name links to it,
// another user owns it, its group is one the user cannot give, it has an
// attribute the user cannot read or give the new file) the file is
// overwritten where it is. Where the file's status or attributes show it
// (another name, another owner, an attribute that cannot be read) no new
// file is made first, so a disk out of room for files still takes the
// contents. The file is written where it is too where the folder refuses the
// new file for want of permission (EACCES or EPERM), or refuses its rename
// for want of permission (as a sticky folder refuses the rename over another
// user's file), for a name that a file is mounted on (EBUSY: a single file
// mounted into a container) or for one on another mount (EXDEV). Written in
// place, the file is overwritten once the disk has given the room for all of
// its new contents, and keeps its owner, group, mode, attributes and names.
//
// A link is followed: the file it ends at gets the contents, the link stays.
namespace WholeFile {

// Writes the file's new contents to the device; answers false when it could
// not write all of them.
using Writer = std::function<bool(QIODevice &device)>;

// Lets the writer fill a temporary file and puts it in the file's place once
// every byte has reached the disk; written in place, the writer fills memory
// first. On any failure, the writer's included, it answers false, leaves the
// file's bytes, length and times as they were and no temporary file behind,
// and puts why in error when one is given (empty when the writer failed).
// Only a disk that fails while an existing file is overwritten in place can
// leave that file changed. A file the user may not write is refused before
// the writer runs; so are pipes, devices and folders.
bool write(const QString &file, const Writer &writer, QString *error = nullptr);

// The same for contents that are all at hand.
bool write(const QString &file, QByteArrayView bytes, QString *error = nullptr);

} // namespace WholeFile
