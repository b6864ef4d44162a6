#pragma once

#include <QDialog>
#include <QMap>

class QLineEdit;
class QPushButton;

namespace kv {

// The support staff's editor of Config/Client_Config.ini, with a small test
// bench for the wire coding and the character shift. It works on the file
// only: the running program keeps the configuration it started with.
class Tconfig_f : public QDialog {
    Q_OBJECT
public:
    // Reads section `config` of the file into the boxes.
    explicit Tconfig_f(const QString& filePath, QWidget* parent = nullptr);
    ~Tconfig_f() override;

    const QString& filePath() const { return m_filePath; }

    // Config/Client_Config.ini under the program folder, as an absolute path.
    static QString configFilePath();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* addBox(const QString& name, const QString& key, const QString& toolTip, const char* colour);
    void save();
    void codeTestText();
    void decodeTestText();

    QString m_filePath;
    QMap<QString, QLineEdit*> m_boxes; // by key
    QLineEdit* m_codingMode = nullptr;
    QLineEdit* m_plain = nullptr;
    QLineEdit* m_coded = nullptr;
    QPushButton* m_save = nullptr;
};

// The editor on the configuration file (Show_config_f opens it). When the file
// is missing it shows so, ends the program and makes nothing.
QWidget* makeConfigForm(QWidget* parent);

// The test bench's character shift; positions count from 1. Mode 1 raises
// each character by 2 at odd positions and by 1 at even ones, any other mode
// lowers it by the same amounts, so mode 0 undoes mode 1 (abc ↔ cce).
QString Shift_Text(const QString& text, int mode);

// The coding mode the editor lets through: "0", "1" or "2", anything else "0".
QString validCodingModeText(const QString& text);

} // namespace kv
