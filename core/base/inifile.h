#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace kv {

// An INI file read and written the way the installations' Windows INI files
// expect: section and key names compare without regard to letter case,
// values are taken verbatim (only surrounding blanks dropped, no escapes,
// no quotes removed), booleans are written "-1"/"0".
//
// The file is read when the object is made (UTF-8; a UTF-8 or UTF-16LE
// byte-order mark is tolerated) and read again before every write, so two
// objects on one file never drop each other's keys. Every write saves the
// whole file at once, as UTF-8 through QSaveFile, creating missing folders,
// so a crash never leaves half a file; comments, blank lines and the order
// of sections and keys of the existing file are kept. A file that cannot be
// written raises kv::Error.
//
// Several writes that belong together go through one Update: they change
// the object only, and commit() replaces the file once with all of them, so
// no reader or crash ever sees half of them. An Update left without commit()
// (an exception on the way) writes nothing.
class IniFile {
public:
    explicit IniFile(QString fileName);

    class Update {
    public:
        explicit Update(IniFile& ini);
        ~Update();
        Update(const Update&) = delete;
        Update& operator=(const Update&) = delete;
        // Saves the writes made since the update began (at the outermost update's commit).
        void commit();

    private:
        IniFile& m_ini;
        bool m_committed = false;
    };

    const QString& fileName() const { return m_fileName; }

    QString readString(const QString& section, const QString& key, const QString& defaultValue = {}) const;
    // A decimal (or 0x/$ hexadecimal) 32-bit number; anything else gives the default.
    int readInteger(const QString& section, const QString& key, int defaultValue) const;
    // 0 is false, any other number true, "True"/"False" in any case; anything else gives the default.
    bool readBool(const QString& section, const QString& key, bool defaultValue) const;
    // A number with "." as decimal mark; anything else gives the default.
    double readFloat(const QString& section, const QString& key, double defaultValue) const;

    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);
    void writeBool(const QString& section, const QString& key, bool value);

    bool sectionExists(const QString& section) const;
    bool valueExists(const QString& section, const QString& key) const;
    // The key names of a section, in file order.
    QStringList readSection(const QString& section) const;
    // The section names, in file order.
    QStringList readSections() const;
    void eraseSection(const QString& section);
    void deleteKey(const QString& section, const QString& key);

private:
    struct Line {
        QString text; // as read, for lines that are not key=value (comments, blanks)
        QString key;  // empty for such lines
        QString value;
        bool isEntry = false;
    };
    struct Section {
        QString header; // the line as read, or empty for a new section
        QString name;
        std::vector<Line> lines;
    };

    void load();
    void reload();
    void save() const;
    // Before a change: the file as it is now, unless an update is collecting changes.
    void beginChange();
    // After a change: saved at once, or kept for the update's commit.
    void changed();
    Section* findSection(const QString& name);
    const Section* findSection(const QString& name) const;
    static const Line* findEntry(const Section& section, const QString& key);

    QString m_fileName;
    std::vector<Line> m_leading; // lines before the first section
    std::vector<Section> m_sections;
    QString m_lineBreak = QStringLiteral("\n");
    bool m_unreadable = false; // the file exists but could not be read: never overwrite it
    int m_updates = 0;         // updates open on this object
    bool m_pending = false;    // changes an update has not saved yet
};

} // namespace kv
