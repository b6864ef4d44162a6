#pragma once

#include "core/ui/formoptions.h"
#include "core/ui/openers.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <array>
#include <memory>

class QMdiArea;
class QMenu;
class QPushButton;
class QScrollArea;

namespace kv {

class IniFile;

// ---- what the launcher decides, without a window

// One of the fixed buttons below the strip.
struct LauncherButton {
    QString name; // BB_1002 …
    QString caption;
    int row = 0;              // 1 to 6
    int column = 0;           // 1 to 6
    int shownFor = 0;         // the code a user must hold to see it; 0: always shown
    int formCode = 0;         // the code of the window it opens, checked on each click; 0: none (BB_Exit)
    void (*open)() = nullptr; // the window's opener; nullptr for BB_Exit, which ends the program
};

// The 32 fixed buttons, by rows.
const QList<LauncherButton>& launcherButtons();
const LauncherButton* findLauncherButton(const QString& name);
// Where a fixed button stands: 163 x 30 in a grid of six columns and six rows.
QRect launcherButtonRect(int row, int column);

// A fixed button's click: BB_Exit ends the program; every other button opens its
// window when the user holds the window's code, and shows the no-permission message otherwise.
void openLauncherButton(const LauncherButton& button);

// The launcher's option file and what the window keeps of it.
struct LauncherOptions {
    static constexpr int buttonCount = 15;
    static constexpr int designTag = 919191; // no code

    struct Button {
        bool visible = true;
        int tag = designTag;
        QString caption;
        QString glyphFileName; // kept as read, written back unchanged
    };

    bool fileExists = false;
    FormBounds bounds; // read only when the file exists
    bool changeFormSize = true;
    bool stripVisible = true;
    std::array<Button, buttonCount> buttons;
};

// <program folder>Temp/button_f/button_f_option.ini
QString launcherOptionFilePath();
QString launcherFolder(); // <program folder>Temp/button_f
// The design values (`design` the window's design bounds) when the file does not exist;
// otherwise every key read, a missing key or a value that does not convert taking its
// design value (and logged).
LauncherOptions readLauncherOptions(const IniFile& ini, const FormBounds& design = {});
// The whole file, sections and keys in the order of the window's table.
void writeLauncherOptions(IniFile& ini, const LauncherOptions& options, const FormBounds& bounds);
// "B1" … "B15"
QString configurableButtonHint(int number);
// The key that separates a button's section from the next: a line of 51 "-".
QString separatorLine();

// The button launcher: large buttons, one per module, and a strip of up to
// fifteen buttons that the site configures in the option file.
class Tbutton_f : public QWidget {
    Q_OBJECT
public:
    // Reads the option file when it exists (a key that cannot be used keeps its design
    // value). With an area the window places itself in a child-window frame of it
    // (shown by the caller).
    explicit Tbutton_f(QMdiArea* area = nullptr);
    ~Tbutton_f() override;

    const LauncherOptions& options() const { return m_options; }
    QSize sizeHint() const override; // the design's client area

    // Popup menu commands.
    void ConfigFile();
    void Exit();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void applyOptions();
    void applyBorder();

    std::unique_ptr<IniFile> m_option;
    LauncherOptions m_options;
    QScrollArea* m_strip;
    std::array<QPushButton*, LauncherOptions::buttonCount> m_configurable{};
    QList<QPair<QPushButton*, const LauncherButton*>> m_fixed;
    QMenu* m_popup;
    bool m_shownOnce = false;
};

} // namespace kv
