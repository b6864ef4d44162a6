#pragma once

// A referral case as the XML document the outside sender reads: every element on its own line (CR LF,
// then a tab a level), absent values left out, lists as a wrapper holding one element an entry.

#include "bridge/cisrecords.h"

#include <QByteArray>
#include <QString>

namespace kv {

// One element of the document (its text begins with CR LF), or nothing when the value is absent.
QString xmlElement(const KvRecordInfo& info, const void* record, const QString& tag, int level);
template <class R> QString xmlElement(const R& record, const QString& tag, int level) {
    return xmlElement(KvRecordTraits<R>::info, &record, tag, level);
}

// The whole document, without a line break after its last line.
QString referralCaseXml(const RReferralCaseMessageVO& message);

// The file's bytes: the byte-order mark, then every line of `text` in UTF-8, each ended by CR LF.
QByteArray xmlFileBytes(const QString& text);

} // namespace kv
