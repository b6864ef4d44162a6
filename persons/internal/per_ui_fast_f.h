/*
 * Declares the quick person-registration dialog, which takes its server parameters, date and age
 * defaults, save steps and option file from the helpers in perfastrules.h. Widgets, data sets,
 * lookups and labels are held in hashes keyed by name, next to direct pointers for the boxes and
 * buttons the dialog names itself. The person being saved travels as a FastPersonValues, and the
 * stored options as a FastPersonOptions.
 */
#pragma once

#include "persons/internal/perfastrules.h"

#include <QDialog>
#include <QHash>
#include <QPixmap>
#include <memory>

class QCheckBox;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace kv {

class DataSet;
class IniFile;
class LookupCombo;
class MoneyEditMask;

// The quick registration of a person at the counter: a new one when
// person_cp_to_edit is 0 or less, else that person. A saved person goes back
// in selected_cp and selected_np; closing sets person_cp_to_edit back to 0.
class Tper_ui_fast_f : public QDialog {
public:
    explicit Tper_ui_fast_f(QWidget* parent = nullptr);
    ~Tper_ui_fast_f() override;

    void done(int result) override;

    // The save of each button (and of the menu's "Save", as the first button).
    void Save(FastSaveButton button);

    // The side commands of the buttons and the menu.
    void MN_Select_Profile_PictureClick();
    void MN_Min_NumClick();
    void Mn_Max_NumClick();
    void MN_Max_Num2Click();
    void MN_insura_ceilingClick();
    void MN_ser_restrictionClick();
    void BB_Change_ActiveClick();
    void BB_MenuClick();

    // The root and cp are the same kind of inputs that profilePictureFolder and the
    // profilePicture*Name helpers in perfastrules.cpp turn into a PP<cp> folder and file path.
    void FN_Show_Profile_Picture_Direct_From_Folder(const QString& root, int cp);
    void FN_Assign_New_Profile_Picture_InTo_Direct_Folder(const QString& root, int cp);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QLineEdit* addEdit(const QString& name, const QString& label, int row, int column, int span = 1);
    QLineEdit* addDate(const QString& name, const QString& label, int row, int column);
    LookupCombo* addLookup(const QString& name, const QString& label, DataSet* list, const QString& listKey,
                           const QString& listName, const QString& keyField, int row, int column);
    QCheckBox* addCheck(const QString& name, const QString& text, int row, int column);
    DataSet* addTable(const QString& name);
    QLineEdit* edit(const char* name) const;
    QString text(const char* name) const;
    QString dateText(const char* name) const;
    void setCaptions();
    void loadLists();
    void buildLookupRecord();
    void loadPerson();
    void proposeFileNumber(const QString& param);
    void setCode(const QString& field, const QString& value);
    QString code(const QString& field) const;
    // FastPersonValues is the record that fastPersonFields flattens into 31 positional server
    // fields, with the three check boxes sent as -1 or 0.
    FastPersonValues values() const;
    void resetForNext();
    void afterSave(FastSaveButton button);
    void registerEntry();
    void insurerFocusIn();
    void insurerFocusOut();
    void insurerClosedUp();
    void chooseFirstSubInsurer();
    void dateFocusIn(QLineEdit* box);
    void birthDateFocusIn();
    void birthDateFocusOut();
    void setDate(QLineEdit* box, const QString& date);
    void togglePictureSize();
    void showPixmap();
    void ConfigFile();
    void ShowMenu();

    QHash<QString, QWidget*> m_boxes;
    QHash<QString, DataSet*> m_tables;
    QHash<QString, LookupCombo*> m_lookups;
    QHash<QString, QLabel*> m_labels;
    DataSet* CDS_Per_Lookup;
    DataSet* CDS_Per_One;
    QWidget* Panel_Main;
    QGridLayout* m_grid;
    QFrame* Panel_Picture;
    QLabel* Img_Per;
    QPixmap m_picture;
    QLineEdit* E_cp;
    QCheckBox* CB_Active;
    QCheckBox* CB_use_percentage;
    QCheckBox* CB_insura_ceiling;
    QCheckBox* CB_insura_family;
    QPushButton* BB_Save_and_Exit;
    QPushButton* BB_Save_New_Insert;
    QPushButton* BB_Save_And_Show_Timeing;
    QPushButton* BB_Save_And_Show_Reception;
    QPushButton* BB_New_Num2;
    QPushButton* BB_Change_Active;
    QPushButton* BB_Menu;
    QMenu* PM_Main;
    MoneyEditMask* m_money;
    // Owned by the dialog and freed with it; an IniFile is what readFastPersonOptions and
    // writeFastPersonOptions work on.
    std::unique_ptr<IniFile> m_option;
    // Starts default-constructed; readFastPersonOptions keeps the design values for any key that
    // is missing, and for all of them when the file itself is missing.
    FastPersonOptions m_options;
    // Starts at 0; it is an insurer of the kind insurerChangeResetsShares compares with the
    // current one, and that comparison matters only while editing.
    int m_rememberedInsurer = 0;
    bool m_shownOnce = false;
    bool m_closed = false;
};

} // namespace kv
