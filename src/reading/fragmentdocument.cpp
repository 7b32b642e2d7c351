#include "fragmentdocument.h"

#include <QTextDocument>
#include <private/qtextdocumentfragment_p.h>

namespace {

// The one member of a fragment, its shared private part. An explicit
// instantiation may name a private member; the function it defines hands the
// member pointer out.
struct FragmentPrivate
{
    using Member = QTextDocumentFragmentPrivate *QTextDocumentFragment::*;
    friend Member member(FragmentPrivate);
};

template<typename Tag, typename Tag::Member M>
struct Expose
{
    friend typename Tag::Member member(Tag) { return M; }
};

template struct Expose<FragmentPrivate, &QTextDocumentFragment::d>;

} // namespace

QTextDocument *FragmentDocument::of(const QTextDocumentFragment &fragment)
{
    const QTextDocumentFragmentPrivate *const d = fragment.*member(FragmentPrivate());
    return d ? d->doc : nullptr;
}

QTextDocumentFragment FragmentDocument::toBuild()
{
    // A fragment of an empty document has a document of its own, empty.
    QTextDocument empty;
    return QTextDocumentFragment(&empty);
}
