/*
 * Keeps an ini file in memory as its original lines. Each section holds its raw header and its
 * lines, with key and value parsed out for entries, so a save writes back comments, blank lines
 * and spelling unchanged except for edited entries. Names match case-insensitively after trimming,
 * and among duplicates reads take the first. Outside an Update, every write reloads the file,
 * changes it and saves at once. An Update reloads once, collects writes and saves only when the
 * outermost one commits; otherwise it discards them by reloading.
 */
#include "core/base/inifile.h"

#include "core/base/clientconfig.h"
#include "core/base/errors.h"
#include "core/base/text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QStringDecoder>

namespace kv {

namespace {

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A UTF-8 byte-order mark is dropped, and a UTF-16 little-endian mark selects that decoding;
// anything else is read as UTF-8. save always writes UTF-8 without a mark.
QString decodeFileBytes(const QByteArray& bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    if (bytes.startsWith("\xFF\xFE")) {
        QStringDecoder decoder(QStringDecoder::Utf16LE);
        return decoder(QByteArrayView(bytes).sliced(2));
    }
    return QString::fromUtf8(bytes);
}

bool holdsLineBreak(const QString& text) {
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

// A name or value that would change the shape of the file when written is refused.
void checkWritable(const QString& section, const QString& key, const QString& value) {
    const QString k = trimmedText(key);
    const QString s = trimmedText(section);
    // These are the texts that load would read back differently. A ']' cuts a section name short,
    // and a key holding '=' splits at the wrong place. A key starting with '[' or ';' would load
    // as a header or a comment.
    if (s.isEmpty() || holdsLineBreak(section) || section.contains(QLatin1Char(']')))
        throw Error(QStringLiteral("Invalid INI section name \"%1\"").arg(section));
    if (k.isEmpty() || holdsLineBreak(key) || key.contains(QLatin1Char('=')) ||
        k.startsWith(QLatin1Char('[')) || k.startsWith(QLatin1Char(';')))
        throw Error(QStringLiteral("Invalid INI key name \"%1\"").arg(key));
    if (holdsLineBreak(value))
        throw Error(
            QStringLiteral("The value of %1 in section %2 cannot hold a line break").arg(key, section));
}

} // namespace

IniFile::IniFile(QString fileName) : m_fileName(std::move(fileName)) {
    load();
}

void IniFile::load() {
    QFile file(m_fileName);
    // A missing file leaves the object empty but writable, so the first save creates it. A file
    // that exists but cannot be opened is marked unreadable, and save then refuses to overwrite
    // it.
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        m_unreadable = true;
        return;
    }
    const QString text = decodeFileBytes(file.readAll());
    // One CR LF anywhere makes the whole file save with CR LF.
    if (text.contains(QLatin1String("\r\n")))
        m_lineBreak = QStringLiteral("\r\n");

    QStringList lines = text.split(QLatin1Char('\n'));
    // Without this, a file ending in a line break would gain one empty line that save writes back
    // as a blank line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();

    Section* current = nullptr;
    for (QString raw : lines) {
        if (raw.endsWith(QLatin1Char('\r')))
            raw.chop(1);
        const QString t = trimmedText(raw);
        if (t.startsWith(QLatin1Char('['))) {
            qsizetype close = t.indexOf(QLatin1Char(']'));
            // A header without ']' takes the rest of the line as its name.
            if (close < 0)
                close = t.size();
            m_sections.push_back(Section{raw, trimmedText(t.mid(1, close - 1)), {}});
            current = &m_sections.back();
            continue;
        }
        Line line;
        line.text = raw;
        const qsizetype eq = t.indexOf(QLatin1Char('='));
        // Lines starting with ';' stay comments even when they hold '='. Such lines, blanks and
        // stray text are kept as non-entries so save can write them back.
        if (eq > 0 && !t.startsWith(QLatin1Char(';'))) {
            line.key = trimmedText(t.left(eq));
            line.value = trimmedText(t.mid(eq + 1));
            line.isEntry = !line.key.isEmpty();
        }
        (current ? current->lines : m_leading).push_back(std::move(line));
    }
}

void IniFile::reload() {
    m_leading.clear();
    m_sections.clear();
    // The line break is reset because load only ever switches it to CR LF.
    m_lineBreak = QStringLiteral("\n");
    m_unreadable = false;
    load();
}

void IniFile::save() const {
    if (m_unreadable)
        throw Error(
            QStringLiteral("Unable to write to %1: the existing file cannot be read").arg(m_fileName));

    QString text;
    auto append = [&](const QString& line) {
        text += line;
        text += m_lineBreak;
    };
    for (const Line& l : m_leading)
        append(l.text);
    for (const Section& s : m_sections) {
        append(s.header);
        for (const Line& l : s.lines)
            append(l.text);
    }

    const QFileInfo info(m_fileName);
    if (!QDir().mkpath(info.absolutePath()))
        throw Error(QStringLiteral("Unable to create the folder %1").arg(info.absolutePath()));
    // QSaveFile replaces the target only on commit, so a failed write leaves the old file in
    // place.
    QSaveFile file(m_fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw Error(QStringLiteral("Unable to write to %1: %2").arg(m_fileName, file.errorString()));
    const QByteArray bytes = text.toUtf8();
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw Error(QStringLiteral("Unable to write to %1: %2").arg(m_fileName, file.errorString()));
}

void IniFile::beginChange() {
    // Outside an Update, each change starts from what the file holds now, so changes others made
    // since the last read are not lost.
    if (m_updates == 0)
        reload();
}

void IniFile::changed() {
    if (m_updates > 0)
        m_pending = true;
    else
        save();
}

IniFile::Update::Update(IniFile& ini) : m_ini(ini) {
    // Only the outermost Update reloads; nested ones join the same batch.
    if (m_ini.m_updates++ == 0) {
        m_ini.reload();
        m_ini.m_pending = false;
    }
}

IniFile::Update::~Update() {
    if (--m_ini.m_updates == 0 && m_ini.m_pending) {
        // Left without a commit: the object goes back to what the file holds.
        m_ini.m_pending = false;
        m_ini.reload();
    }
}

void IniFile::Update::commit() {
    // A nested commit (more than one Update open) does nothing, and with nothing pending no file
    // is written. Committing clears pending, so the destructor keeps the object as it is.
    if (m_committed || m_ini.m_updates != 1 || !m_ini.m_pending)
        return;
    m_ini.save();
    m_ini.m_pending = false;
    m_committed = true;
}

IniFile::Section* IniFile::findSection(const QString& name) {
    const QString n = trimmedText(name);
    for (Section& s : m_sections)
        if (sameName(s.name, n))
            return &s;
    return nullptr;
}

const IniFile::Section* IniFile::findSection(const QString& name) const {
    return const_cast<IniFile*>(this)->findSection(name);
}

const IniFile::Line* IniFile::findEntry(const Section& section, const QString& key) {
    const QString k = trimmedText(key);
    for (const Line& l : section.lines)
        if (l.isEntry && sameName(l.key, k))
            return &l;
    return nullptr;
}

QString IniFile::readString(const QString& section, const QString& key, const QString& defaultValue) const {
    if (const Section* s = findSection(section))
        if (const Line* l = findEntry(*s, key))
            return l->value;
    return defaultValue;
}

int IniFile::readInteger(const QString& section, const QString& key, int defaultValue) const {
    const QString text = readString(section, key);
    bool ok = false;
    int value = 0;
    // Example: "0x1F" and "$1F" read as 31 in hexadecimal, "31" in decimal. An empty or
    // unconvertible text gives defaultValue.
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        value = text.mid(2).toInt(&ok, 16);
    else if (text.startsWith(QLatin1Char('$')))
        value = text.mid(1).toInt(&ok, 16);
    else
        value = text.toInt(&ok, 10);
    return ok ? value : defaultValue;
}

bool IniFile::readBool(const QString& section, const QString& key, bool defaultValue) const {
    bool ok = false;
    // "yes" or an empty value gives defaultValue, while "-1" as written by writeBool reads back as
    // true.
    const bool value = parseBoolText(readString(section, key), ok);
    return ok ? value : defaultValue;
}

double IniFile::readFloat(const QString& section, const QString& key, double defaultValue) const {
    bool ok = false;
    // The C locale takes only '.' as the decimal point, so "1,5" gives defaultValue.
    const double value = QLocale::c().toDouble(readString(section, key), &ok);
    return ok ? value : defaultValue;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value) {
    checkWritable(section, key, value);
    beginChange();
    const QString k = trimmedText(key);
    const QString v = trimmedText(value);
    Section* s = findSection(section);
    if (!s) {
        const QString name = trimmedText(section);
        m_sections.push_back(Section{QLatin1Char('[') + name + QLatin1Char(']'), name, {}});
        s = &m_sections.back();
    }
    if (Line* l = const_cast<Line*>(findEntry(*s, k))) {
        if (l->value != v) { // an unchanged line keeps its spelling and blanks
            l->value = v;
            // The rebuilt line keeps the key as spelled in the file and drops any blanks around
            // '='.
            l->text = l->key + QLatin1Char('=') + v;
        }
    } else {
        // New keys go after the section's last non-blank line, so blank lines between sections stay.
        auto pos = s->lines.end();
        // Example: with the lines "a=1", "", "", the new key goes between "a=1" and the two
        // blanks.
        while (pos != s->lines.begin() && trimmedText(std::prev(pos)->text).isEmpty())
            --pos;
        s->lines.insert(pos, Line{k + QLatin1Char('=') + v, k, v, true});
    }
    changed();
}

void IniFile::writeInteger(const QString& section, const QString& key, int value) {
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString& section, const QString& key, bool value) {
    writeString(section, key, value ? QStringLiteral("-1") : QStringLiteral("0"));
}

bool IniFile::sectionExists(const QString& section) const {
    return findSection(section) != nullptr;
}

bool IniFile::valueExists(const QString& section, const QString& key) const {
    const Section* s = findSection(section);
    return s && findEntry(*s, key);
}

QStringList IniFile::readSection(const QString& section) const {
    QStringList keys;
    if (const Section* s = findSection(section))
        for (const Line& l : s->lines)
            if (l.isEntry && !keys.contains(l.key, Qt::CaseInsensitive))
                keys << l.key;
    return keys;
}

QStringList IniFile::readSections() const {
    QStringList names;
    for (const Section& s : m_sections)
        if (!names.contains(s.name, Qt::CaseInsensitive))
            names << s.name;
    return names;
}

void IniFile::eraseSection(const QString& section) {
    beginChange();
    const QString n = trimmedText(section);
    // Every section of that name is removed, not only the first. The file is saved or marked
    // pending only when one was found.
    const auto removed = std::erase_if(m_sections, [&](const Section& s) { return sameName(s.name, n); });
    if (removed > 0)
        changed();
}

void IniFile::deleteKey(const QString& section, const QString& key) {
    beginChange();
    Section* s = findSection(section);
    if (!s)
        return;
    const QString k = trimmedText(key);
    // Only the first section of that name is searched, and every entry with the key is removed
    // from it.
    const auto removed =
        std::erase_if(s->lines, [&](const Line& l) { return l.isEntry && sameName(l.key, k); });
    if (removed > 0)
        changed();
}

} // namespace kv
