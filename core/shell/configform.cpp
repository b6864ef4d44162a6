/*
 * Backs the support editor of the client configuration file: a table of edit boxes, each bound to
 * one key of section config, becomes read-only line edits that the constructor fills from the
 * file. A box becomes editable only after a double-click, caught by the dialog's event filter,
 * which also checks the coding-mode box when it loses focus. Save builds a separate ClientConfig
 * from the boxes and writes it to the file, leaving the running configuration alone. Two more
 * boxes form a test bench: Enter applies the character shift one way or the other, and a
 * double-click applies the wire coding or its decoding.
 */
#include "core/shell/configform.h"

#include "core/base/clientconfig.h"
#include "core/base/errors.h"
#include "core/base/inifile.h"
#include "core/base/interaction.h"
#include "core/net/wirecoding.h"
#include "core/ui/windowparts.h"

#include <QEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kv {

namespace {

const QString configSection = QStringLiteral("config");

// One row of the editor: the object name of the box, the key it reads and writes in section
// config, its tool tip and an optional background colour given as a colour name.
struct EditBox {
    const char* name;
    const char* key;
    const char* toolTip;
    const char* colour; // nullptr: the usual edit colour
};

// In the order the editor shows them and Save writes them.
const EditBox editBoxes[] = {
    {"E_Program_Name", "Program_Name", "Program Name", "#ffff00"},
    {"E_Codeing_Mode", "Coding_Mode", "Codeing Mode 0 or 1 or 2", "#ffff00"},
    {"E_Port_01", "Port_01", "URL linke", nullptr},
    {"E_Port_02", "Port_02", "URL 2  linke", nullptr},
    {"E_Port_03", "Port_03", "URL 3  linke", nullptr},
    {"E_Port_04", "Port_04", "URL 4  linke", nullptr},
    {"E_Port_05", "Port_05", "URL 4  linke", nullptr},
    {"E_Port_06", "Port_06", "URL 06  Second server to transfer images base api", "#ff00ff"},
    {"E_Port_06P", "Port_06P", "prerequisite Second server to transfer images base api", "#ff00ff"},
    {"E_Port_07", "Port_07", "URL 07 Tamin IP Valid Remot  Secound Server Port 01", nullptr},
    {"E_Port_08", "Port_08", "URL 08", nullptr},
    {"E_Port_09", "Port_09", "URL 09", nullptr},
    {"E_Port_10", "Port_10", "URL 10", nullptr},
    {"E_Port_11", "Port_11", "URL 11", nullptr},
    {"E_Port_12", "Port_12", "URL 12", nullptr},
};

} // namespace

QString Shift_Text(const QString& text, int mode) {
    // Example with mode 1: "AA" becomes "CB", the first A raised by 2 and the second by 1; mode 0
    // turns "CB" back into "AA".
    QString result = text;
    for (qsizetype i = 0; i < result.size(); ++i) {
        const int step = (i % 2 == 0) ? 2 : 1; // index 0 is position 1, an odd one
        // Character codes wrap around 16 bits, so mode 0 undoes mode 1 for every text.
        const char16_t code = result[i].unicode();
        result[i] = QChar(static_cast<char16_t>(mode == 1 ? code + step : code - step));
    }
    return result;
}

// The text is trimmed first, so " 1 " passes as "1"; "3", "-1", "01" and an empty text all give
// "0".
QString validCodingModeText(const QString& text) {
    const QString t = trimmedText(text);
    if (t == QLatin1String("0") || t == QLatin1String("1") || t == QLatin1String("2"))
        return t;
    return QStringLiteral("0");
}

// The path is built from the program folder of the startup configuration; the file may or may not
// exist at this point.
QString Tconfig_f::configFilePath() {
    return QFileInfo(clientConfig().programFolder + QStringLiteral("Config/Client_Config.ini"))
        .absoluteFilePath();
}

Tconfig_f::Tconfig_f(const QString& filePath, QWidget* parent) : QDialog(parent), m_filePath(filePath) {
    setObjectName(QStringLiteral("config_f"));
    setWindowTitle(QStringLiteral("Config"));
    setModal(true);

    // Each table row adds one form row labelled by its key; addBox also records the box under that
    // key for reading and saving.
    auto* boxes = new QFormLayout;
    for (const EditBox& entry : editBoxes) {
        QLineEdit* box = addBox(QLatin1String(entry.name), QLatin1String(entry.key),
                                QLatin1String(entry.toolTip), entry.colour);
        boxes->addRow(QLatin1String(entry.key), box);
    }
    // This relies on the table holding a Coding_Mode row; the focus-out check and save both go
    // through this pointer.
    m_codingMode = m_boxes.value(QStringLiteral("Coding_Mode"));

    m_plain = new QLineEdit(this);
    m_plain->setObjectName(QStringLiteral("E_str"));
    m_coded = new QLineEdit(this);
    m_coded->setObjectName(QStringLiteral("E_str_code"));
    // The filter makes a double-click on either bench box run the wire coding instead of the
    // shift.
    m_plain->installEventFilter(this);
    m_coded->installEventFilter(this);
    // Enter on the plain box applies the shift in mode 1 to the trimmed text; an empty text leaves
    // the coded box as it is.
    connect(m_plain, &QLineEdit::returnPressed, this, [this] {
        const QString text = trimmedText(m_plain->text());
        if (!text.isEmpty())
            m_coded->setText(Shift_Text(text, 1));
    });
    connect(m_coded, &QLineEdit::returnPressed, this, [this] {
        const QString text = trimmedText(m_coded->text());
        if (!text.isEmpty())
            m_plain->setText(Shift_Text(text, 0));
    });
    auto* bench = new QGroupBox(this);
    auto* benchLayout = new QFormLayout(bench);
    benchLayout->addRow(QStringLiteral("Code"), m_plain);
    benchLayout->addRow(QStringLiteral("Decode"), m_coded);

    m_save = new QPushButton(QStringLiteral("Save"), this);
    m_save->setObjectName(QStringLiteral("BB_Save"));
    // Enter belongs to the test bench; it must not press Save.
    m_save->setAutoDefault(false);
    m_save->setDefault(false);
    connect(m_save, &QPushButton::clicked, this, &Tconfig_f::save);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_save);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(boxes);
    layout->addWidget(bench);
    layout->addLayout(buttons);
    // The width is 520; the height is whatever the layout asks for once every row is in place.
    resize(520, sizeHint().height());

    // The file is read only after all boxes exist, so each key in the map is read once from
    // section config.
    const IniFile ini(m_filePath);
    for (auto it = m_boxes.cbegin(); it != m_boxes.cend(); ++it)
        it.value()->setText(ini.readString(configSection, it.key()));
}

Tconfig_f::~Tconfig_f() {
    disconnectForDeletion(this);
}

QLineEdit* Tconfig_f::addBox(const QString& name, const QString& key, const QString& toolTip,
                             const char* colour) {
    auto* box = new QLineEdit(this);
    box->setObjectName(name);
    box->setToolTip(toolTip);
    // A value changes only after a double-click on its box.
    box->setReadOnly(true);
    if (colour) {
        QPalette palette = box->palette();
        palette.setColor(QPalette::Base, QColor(QLatin1String(colour)));
        box->setPalette(palette);
    }
    box->installEventFilter(this);
    m_boxes.insert(key, box);
    return box;
}

bool Tconfig_f::eventFilter(QObject* watched, QEvent* event) {
    // The bench boxes are checked first because they are line edits too and would otherwise fall
    // into the last branch.
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == m_plain)
            codeTestText();
        else if (watched == m_coded)
            decodeTestText();
        else if (auto* box = qobject_cast<QLineEdit*>(watched))
            box->setReadOnly(false);
    } else if (event->type() == QEvent::FocusOut && watched == m_codingMode) {
        // A text is reset only when it is still invalid after trimming: " 2 " stays as typed,
        // while "5" becomes "0".
        if (validCodingModeText(m_codingMode->text()) != trimmedText(m_codingMode->text()))
            m_codingMode->setText(QStringLiteral("0"));
    }
    // Events are never consumed here, so the boxes still get their own double-click and focus
    // handling.
    return QDialog::eventFilter(watched, event);
}

void Tconfig_f::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The dialog opens with the cursor in the plain test box rather than in the first
    // configuration box.
    m_plain->setFocus();
}

void Tconfig_f::codeTestText() {
    const QString text = trimmedText(m_plain->text());
    if (!text.isEmpty())
        m_coded->setText(Code_Wire_Text(text));
}

// When the decoding raises Error, its message is shown and the plain box keeps its text.
void Tconfig_f::decodeTestText() {
    const QString text = trimmedText(m_coded->text());
    if (text.isEmpty())
        return;
    try {
        m_plain->setText(Decode_Wire_Text(text));
    } catch (const Error& e) {
        interaction().showError(e.message());
    }
}

void Tconfig_f::save() {
    // Save can be reached without leaving the box (or with a bad value from the
    // file): a mode outside 0-2 is never written.
    m_codingMode->setText(validCodingModeText(m_codingMode->text()));

    // A value set of its own: the running program's configuration stays as it started.
    ClientConfig values;
    values.programName = trimmedText(m_boxes.value(QStringLiteral("Program_Name"))->text());
    // After the normalising line above, the text is one of "0", "1" or "2", so toShort always gets
    // a number.
    values.codingMode = static_cast<qint16>(m_codingMode->text().toShort());
    // Each key that portKeys lists is looked up among the boxes under the same name and stored
    // trimmed.
    for (const QString& key : portKeys())
        values.setPort(key, trimmedText(m_boxes.value(key)->text()));
    try {
        writeClientConfig(m_filePath, values);
    } catch (const Error& e) {
        // The file could not be written: stay open so the values are not lost.
        interaction().showError(e.message());
        return;
    }
    accept();
}

QWidget* makeConfigForm(QWidget* parent) {
    const QString path = Tconfig_f::configFilePath();
    // A missing file, or a folder at that path, makes no editor; the message names the path.
    if (!QFileInfo(path).isFile()) {
        interaction().showMessage(QStringLiteral("Not FileExists ") + QStringLiteral("\n\r") + path);
        // The login form may be waiting under the editor: the flag tells it to go.
        endProgram();
        return nullptr;
    }
    return new Tconfig_f(path, parent);
}

} // namespace kv
