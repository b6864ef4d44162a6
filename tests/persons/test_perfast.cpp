/*
 * Checks the quick person registration window in two layers. The QuickRegistrationRules tests call
 * its pure helpers directly: parameter texts with their quoting and value counts, date and age
 * rules, the check-then-write save sequence driven by injected send and ask callbacks, insurer
 * share resets, question texts, the Enter order and picture file names. The QuickRegistration
 * fixture then opens the real window against a scripted server. There, answerRows and answerStatus
 * prime a reply per operation number, sent() lists the requests in order, ui.answers feeds Yes or
 * No to each question in turn, and stub() swaps other forms for recorders. Most window tests
 * compare the exact request texts against what the helpers produce.
 */
#include "core/base/inifile.h"
#include "core/base/proglog.h"
#include "core/data/dataset.h"
#include "core/ui/lookupcombo.h"
#include "core/ui/openers.h"
#include "persons/internal/per_ui_fast_f.h"
#include "persons/internal/perfastrules.h"
#include "tests/admin/adminfixture.h"
#include "tests/support/modalwindows.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFocusEvent>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QThread>

using namespace kv;
using P = QPair<QString, QString>;
using kv::test::Row;

namespace {

// Seven quoted values installed as the session prefix, so every expected insert, update and
// side-command text below starts with them.
const QString prefix = QStringLiteral("'TOK','12','1','2','PC','Machine#IP','m'");
// Used both as the fixture's program date and as the reference for the age and date rules.
const QString serverDate = QStringLiteral("1403/05/06");

// Every value distinct, so that a golden trace shows each one's place.
FastPersonValues samplePerson() {
    // The apostrophe in lname shows quote doubling, and the spaces around num show that person
    // fields keep their padding. The three booleans come out as '-1' for true and '0' for false in
    // sampleFields.
    FastPersonValues v;
    v.fname = QStringLiteral("fn");
    v.lname = QStringLiteral("O'Brien");
    v.father = QStringLiteral("fa");
    v.nid = QStringLiteral("ni");
    v.mobil = QStringLiteral("mo");
    v.tel = QStringLiteral("te");
    v.num = QStringLiteral(" 7 ");
    v.num2 = QStringLiteral("k2");
    v.sdate = QStringLiteral("1403/05/06");
    v.bdate = emptyDateText;
    v.unid = QStringLiteral("un");
    v.rnid = QStringLiteral("rn");
    v.addr1 = QStringLiteral("ad");
    v.descr = QStringLiteral("de");
    v.alarm_text = QStringLiteral("al");
    v.c_sex = QStringLiteral("1");
    v.c_rel = QString();
    v.c_status = QStringLiteral("26");
    v.c_intro = QStringLiteral("9");
    v.c_insura = QStringLiteral("2");
    v.c_insura_sub = QStringLiteral("21");
    v.insura_fday = QStringLiteral("1403/01/01");
    v.insura_tday = emptyDateText;
    v.insura_ceiling_amount = QStringLiteral("5000");
    v.use_percentage = true;
    v.insura_p_person = QStringLiteral("30");
    v.insura_num = QStringLiteral("in");
    v.date_2 = emptyDateText;
    v.insura_ceiling = false;
    v.c_ceiling = QStringLiteral("1");
    v.insura_family = true;
    return v;
}

// The 31 quoted values of samplePerson in field order: O'Brien becomes O''Brien, use_percentage
// and insura_family give '-1', insura_ceiling gives '0', and an empty c_rel gives ''.
const QString sampleFields = QStringLiteral(
    "'fn','O''Brien','fa','ni','mo','te',' 7 ','k2','1403/05/06','    /  /  ','un','rn','ad','de','al',"
    "'1','','26','9','2','21','1403/01/01','    /  /  ','5000','-1','30','in','    /  /  ','0','1','-1'");

// The values of a parameter text without quotes inside them.
int valueCount(const QString& param) {
    // Counts the "','" separators and adds one, so "'a','b','c'" gives 3.
    return int(param.count(QStringLiteral("','"))) + 1;
}

} // namespace

TEST(QuickRegistrationRules, NewPersonCarries38ValuesAndAnEditedOne39) {
    // The 7 prefix values plus the 31 person fields make the insert's 38, and the cp placed
    // between them makes the update's 39.
    Login_Session().userCode = 12;
    Login_Session().sessionPrefix = prefix;
    EXPECT_EQ(fastPersonFields(samplePerson()).size(), 31);
    const QString insert = fastPersonInsertParam(samplePerson());
    EXPECT_EQ(insert, prefix + QLatin1Char(',') + sampleFields);
    EXPECT_EQ(valueCount(insert), 38);
    const QString update = fastPersonUpdateParam(905, samplePerson());
    EXPECT_EQ(update, prefix + QStringLiteral(",'905',") + sampleFields);
    EXPECT_EQ(valueCount(update), 39);

    // A cp of 0 or less picks check 3308 and write 3301, and a positive cp picks 3309 and 3304.
    // Both steps carry the same text as the matching parameter builder.
    const FastSaveSteps insertSteps = fastSaveSteps(0, samplePerson());
    EXPECT_EQ(insertSteps.checkOperation, 3308);
    EXPECT_EQ(insertSteps.writeOperation, 3301);
    EXPECT_EQ(insertSteps.param, insert);
    const FastSaveSteps updateSteps = fastSaveSteps(905, samplePerson());
    EXPECT_EQ(updateSteps.checkOperation, 3309);
    EXPECT_EQ(updateSteps.writeOperation, 3304);
    EXPECT_EQ(updateSteps.param, update);
    EXPECT_EQ(fastSaveSteps(-4, samplePerson()).checkOperation, 3308); // 0 or less: a new person
}

TEST(QuickRegistrationRules, SideCommandTextsKeepTypedTextAsOneValue) {
    // Commands built on the session prefix start with it, while the shorter ones end with the user
    // code set here, which gives their final '12'.
    Login_Session().userCode = 12;
    Login_Session().sessionPrefix = prefix;
    // The typed file number is trimmed and its apostrophe doubled, so " 4'1 " becomes the single
    // value '4''1'.
    EXPECT_EQ(fileNumberParam(0, QStringLiteral(" 4'1 ")), prefix + QStringLiteral(",'0','4''1'"));
    EXPECT_EQ(personEntryParam(906, 7), prefix + QStringLiteral(",'906','7'"));
    // Empty insurer codes still yield two empty quoted values before the user code.
    EXPECT_EQ(kardexNumberParam(QString(), QString()), QStringLiteral("'','','12'"));
    EXPECT_EQ(kardexNumberParam(QStringLiteral("2"), QStringLiteral("21")), QStringLiteral("'2','21','12'"));
    EXPECT_EQ(activeFlagParam(905), QStringLiteral("'905','12'"));
    EXPECT_EQ(fastPersonReadParam(905), QStringLiteral("'905','12'"));
    EXPECT_EQ(codedListParam(26), QStringLiteral("'26','12'"));
}

TEST(QuickRegistrationRules, DatesAndAge) {
    // Mask placeholders turn into spaces, and an empty or all-placeholder box gives emptyDateText.
    EXPECT_EQ(dateBoxValue(QStringLiteral("____/__/__")), emptyDateText);
    EXPECT_EQ(dateBoxValue(QString()), emptyDateText);
    EXPECT_EQ(dateBoxValue(QStringLiteral("1403/05/__")), QStringLiteral("1403/05/  "));
    EXPECT_FALSE(isWholeDate(emptyDateText));

    struct Case {
        const char* bdate;
        const char* age;
        std::optional<QString> expected;
    };
    // nullopt means the box is left as it is. A numeric age, after trimming, gives the server year
    // minus the age on the first day of the first month: 1403 - 30 = 1373. An empty age puts the
    // server date into a blank or partial date. A whole date or a non-numeric age changes nothing.
    const Case cases[] = {
        {"    /  /  ", "30", QStringLiteral("1373/01/01")},
        {"    /  /  ", " 30 ", QStringLiteral("1373/01/01")},
        {"    /  /  ", "", serverDate},
        {"1370/  /  ", "", serverDate},
        {"1370/02/03", "30", std::nullopt}, // a whole date stays
        {"    /  /  ", "x", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.bdate) + " / " + c.age);
        EXPECT_EQ(birthDateOnEnter(QString::fromLatin1(c.bdate), QString::fromLatin1(c.age), serverDate),
                  c.expected);
    }
    // A whole birth date with no typed age fills the age from the server year: 1403 - 1370 = 33. A
    // typed age or a blank date gives nullopt.
    EXPECT_EQ(ageOnLeave(QStringLiteral("1370/02/03"), QString(), serverDate), QStringLiteral("33"));
    EXPECT_FALSE(ageOnLeave(QStringLiteral("1370/02/03"), QStringLiteral("31"), serverDate)); // typed: kept
    EXPECT_FALSE(ageOnLeave(emptyDateText, QString(), serverDate));
    // A blank date takes the server date on entry, and a filled one is left alone.
    EXPECT_EQ(dateOnEnter(emptyDateText, serverDate), serverDate);
    EXPECT_FALSE(dateOnEnter(QStringLiteral("1399/12/12"), serverDate));
}

TEST(QuickRegistrationRules, TheSoftCheckAsksAndNoStopsBeforeTheWrite) {
    struct Case {
        const char* name;
        int check;
        bool yes;
        QList<int> sent;
        std::optional<int> result;
    };
    // The check's status decides the path. Above zero writes at once without a question. Zero or a
    // negative value asks once, and only a Yes goes on to the write, whose result becomes the
    // save's result.
    const Case cases[] = {
        {"check passes", 1, false, {3308, 3301}, 906},
        {"check fails, No", 0, false, {3308}, std::nullopt},
        {"check fails, Yes", -2, true, {3308, 3301}, 906},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<int> sent;
        int asked = 0;
        // The steps come with a send callback and an ask callback, so the whole sequence runs
        // without a window.
        const auto result = runFastSave(
            {3308, 3301, QStringLiteral("p")},
            [&](int operation, const QString& param) {
                EXPECT_EQ(param, QStringLiteral("p"));
                sent << operation;
                // The check returns the case's status, and the write always returns 906, the new
                // person's cp.
                return operation == 3308 ? c.check : 906;
            },
            [&] {
                ++asked;
                return c.yes;
            });
        EXPECT_EQ(sent, c.sent);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(asked, c.check > 0 ? 0 : 1);
    }
}

TEST(QuickRegistrationRules, InsurerChangeAndProposals) {
    // A reset needs the first flag set and a different insurer code. The window tests below show
    // an edited person being reset and a new one keeping its shares.
    EXPECT_TRUE(insurerChangeResetsShares(true, 2, 3));
    EXPECT_FALSE(insurerChangeResetsShares(true, 2, 2));
    EXPECT_FALSE(insurerChangeResetsShares(false, 2, 3));
    // Default-constructed shares are what a reset puts into the boxes, as
    // AnInsurerChangeResetsTheSharesAndAKeptOneDoesNot checks.
    const InsurerShares shares;
    EXPECT_EQ(shares.ceilingAmount, QStringLiteral("0"));
    EXPECT_EQ(shares.franchisePercent, QStringLiteral("100"));
    EXPECT_EQ(shares.ceilingBasis, QStringLiteral("0"));
    EXPECT_FALSE(shares.usePercentage || shares.hasCeiling || shares.family);

    // A positive highest number is proposed one higher, while 0 or a negative one comes back
    // unchanged.
    EXPECT_EQ(positiveFileNumberProposal(41), 42);
    EXPECT_EQ(positiveFileNumberProposal(0), 0);
    EXPECT_EQ(positiveFileNumberProposal(-3), -3);
    // The file-number questions embed the proposed number and the two operation codes that the
    // matching menu command sends, separated by \n\r pairs.
    EXPECT_EQ(
        positiveNumberQuestion(42),
        QStringLiteral("  شماره مثبت   \n\r\n\r42\n\r\n\r  جایگزین شود ? \n\r\n\r\n\r\n\r2433\n\r2475"));
    EXPECT_EQ(negativeNumberQuestion(-5),
              QStringLiteral("  شماره منفی  \n\r\n\r-5\n\r\n\r  جایگزین شود ? \n\r\n\r\n\r\n\r2434\n\r1551"));
    EXPECT_EQ(kardexNumberQuestion(15), QStringLiteral("  شماره کاردکس  \n\r\n\r15\n\r\n\r  جایگزین شود ? "));
    // The name is inserted as given, keeping its double space.
    EXPECT_EQ(saveNewQuestion(QStringLiteral("a  b")),
              QStringLiteral(" ذخیره انجام شد \n\ra  b\n\r ذخیره جدید انجام شود ؟ \n\r"));
    EXPECT_EQ(entryQuestion(QStringLiteral("a  b")),
              QStringLiteral("  ورود  انجام شود  ؟  \n\r\n\ra  b\n\r\n\r   ? "));
}

TEST(QuickRegistrationRules, EnterOrderAndBlankDates) {
    const QStringList chain{"E_fname",
                            "E_lname",
                            "E_father",
                            "E_nid",
                            "E_mobil",
                            "E_tel",
                            "DBLCB_n_sex",
                            "DBLCB_n_rel",
                            "E_Age",
                            "ME_bdate",
                            "E_addr1",
                            "E_descr",
                            "E_alarm_text",
                            "DBLCB_n_insura",
                            "DBLCB_n_insura_sub",
                            "ME_insura_fday",
                            "ME_insura_tday",
                            "E_insura_celing_amount",
                            "E_insura_p_person",
                            "E_insura_num",
                            "ME_date_2",
                            "BB_Save_and_Exit"};
    // Each field's Enter target is the next name in the list, ending at the save button.
    for (qsizetype i = 0; i + 1 < chain.size(); ++i)
        EXPECT_EQ(fastEnterTarget(chain[i]), chain[i + 1]);
    // Fields outside the main chain have their own targets, and E_c_ceiling has none, shown by an
    // empty name.
    EXPECT_EQ(fastEnterTarget(QStringLiteral("E_Num")), QStringLiteral("E_num2"));
    EXPECT_EQ(fastEnterTarget(QStringLiteral("E_unid")), QStringLiteral("E_rnid"));
    EXPECT_EQ(fastEnterTarget(QStringLiteral("DBLCB_n_intro")), QStringLiteral("E_addr1"));
    EXPECT_TRUE(fastEnterTarget(QStringLiteral("E_c_ceiling")).isEmpty());
    // Only some date boxes take the server date on a blank, and the birth date is not one of them.
    EXPECT_TRUE(blankPutsServerDate(QStringLiteral("ME_date_2")));
    EXPECT_FALSE(blankPutsServerDate(QStringLiteral("ME_bdate")));
}

TEST(QuickRegistrationRules, PictureNames) {
    // The backup stamp writes the year, month and day without zero padding, then the same three
    // again followed by hour, minute, second and millisecond, also unpadded.
    const QDateTime at(QDate(2023, 5, 21), QTime(17, 9, 32, 45));
    // The picture folder is the given folder plus PP and the cp. The shown name ends in upper-case
    // .JPG, while the assigned one ends in lower-case .jpg.
    EXPECT_EQ(profilePictureFolder(QStringLiteral("/r/0-9999/900-999/905"), 905),
              QStringLiteral("/r/0-9999/900-999/905/PP905"));
    EXPECT_EQ(profilePictureShowName(QStringLiteral("/f"), 905), QStringLiteral("/f/PP905.JPG"));
    EXPECT_EQ(profilePictureAssignName(QStringLiteral("/f"), 905), QStringLiteral("/f/PP905.jpg"));
    EXPECT_EQ(profilePictureBackupName(QStringLiteral("/f"), 905, at),
              QStringLiteral("/f/PP905_2023521_20235211793245.jpg"));
}

namespace {

class QuickRegistration : public test::AdminFormTest {
protected:
    // Each test starts with no person to edit, no expert and no fast_per_* prefill. Setting
    // selected_cp to -7 and selected_np to "before" lets tests tell whether the window handed back
    // a person.
    void SetUp() override {
        AdminFormTest::SetUp();
        Login_Session().sessionPrefix = prefix;
        ProgramState& s = programState();
        s.serverDate = serverDate;
        s.selected_cp = -7;
        s.selected_np = QStringLiteral("before");
        s.person_cp_to_edit = 0;
        s.selected_cp_expert = 0;
        s.fast_per_fname.clear();
        s.fast_per_lname.clear();
        s.fast_per_father.clear();
        s.fast_per_nid.clear();
        s.fast_per_insura_num.clear();
        // 1539 answers every coded list with codes 1 and 2, and 1507 gives the two insurers. 1508
        // gives sub-insurers tied to an insurer through c_insura, which the sub-insurer box
        // filters on.
        server.answerRows(1539, {{{"c_combo", "1"}, {"n_combo", "M"}}, {{"c_combo", "2"}, {"n_combo", "F"}}});
        server.answerRows(
            1507, {{{"c_insura", "2"}, {"n_insura", "Tamin"}}, {{"c_insura", "3"}, {"n_insura", "Salamat"}}});
        server.answerRows(1508, {{{"c_insura_sub", "21"}, {"c_insura", "2"}, {"n_insura_sub", "T1"}},
                                 {{"c_insura_sub", "31"}, {"c_insura", "3"}, {"n_insura_sub", "S1"}},
                                 {{"c_insura_sub", "32"}, {"c_insura", "3"}, {"n_insura_sub", "S2"}}});
        // A highest file number of 41 makes the window propose 42.
        server.answerStatus(2475, QStringLiteral("41"));
    }
    void TearDown() override {
        // Puts back every factory that stub swapped out.
        for (auto& [form, factory] : replaced)
            formRegistry().replace(form, factory);
        AdminFormTest::TearDown();
    }

    // The window opened in place of a form records its name and may pick an expert.
    void stub(const QString& form, int expert = 0) {
        // replace hands back the earlier factory, which is kept in replaced for TearDown.
        // Returning nullptr means this factory builds no window, and selected_cp_expert is set
        // only for a nonzero expert.
        replaced.append({form, formRegistry().replace(form, [this, form, expert](QWidget*) -> QWidget* {
                             opened << form;
                             if (expert)
                                 programState().selected_cp_expert = expert;
                             return nullptr;
                         })});
    }
    QList<P> sentOf(std::initializer_list<const char*> ids) const {
        // Keeps the matching requests in the order they were sent, so a count or an exact list can
        // be compared.
        QList<P> out;
        for (const P& p : sent())
            for (const char* id : ids)
                if (p.first == QLatin1String(id))
                    out << p;
        return out;
    }
    static void click(QWidget& form, const char* button) { child<QPushButton>(form, button)->click(); }
    static void trigger(QWidget& form, const char* action) {
        // Looks the action up by object name among the form's own actions and fails the test if
        // none has that name.
        for (QAction* a : form.actions())
            if (a->objectName() == QLatin1String(action))
                return a->trigger();
        ADD_FAILURE() << action;
    }
    static QString date(QWidget& form, const char* name) {
        // Going through dateBoxValue lets a box that shows only mask placeholders compare equal to
        // emptyDateText.
        return dateBoxValue(box(form, name)->displayText());
    }
    static void focus(QWidget* w, QEvent::Type type) {
        // The event goes straight to the widget, so its focus handlers run whether or not the
        // window really has focus.
        QFocusEvent event(type, Qt::TabFocusReason);
        QApplication::sendEvent(w, &event);
    }
    static Row personRow() {
        // The booleans use three spellings, True, Y and true. The edit test shows each one read as
        // set and sent back as '-1'.
        return Row{{"cp", "905"},
                   {"fname", "Ali"},
                   {"lname", "Rezaei"},
                   {"father", "Hasan"},
                   {"nid", "0012345678"},
                   {"num", "1001"},
                   {"sdate", "1401/02/03"},
                   {"bdate", "1370/05/12"},
                   {"c_sex", "2"},
                   {"c_insura", "2"},
                   {"c_insura_sub", "21"},
                   {"insura_ceiling_amount", "5000"},
                   {"insura_p_person", "30"},
                   {"c_ceiling", "1"},
                   {"use_percentage", "True"},
                   {"insura_ceiling", "Y"},
                   {"insura_family", "true"},
                   {"act", "True"},
                   {"descr", "note"}};
    }

    // Names of the stubbed forms, in the order the window opened them.
    QStringList opened;
    // Form names paired with the factories that stub replaced, restored in TearDown.
    QList<QPair<QString, FormFactory>> replaced;
};

} // namespace

TEST_F(QuickRegistration, NewPersonIsPrefilledWithAFileNumberAndTheServerDate) {
    ProgramState& s = programState();
    s.fast_per_fname = QStringLiteral("Ali");
    s.fast_per_lname = QStringLiteral("Rezaei");
    s.fast_per_father = QStringLiteral("Hasan");
    s.fast_per_nid = QStringLiteral("0012345678");
    s.fast_per_insura_num = QStringLiteral("IN-9");
    Tper_ui_fast_f form;
    form.show();
    EXPECT_EQ(form.objectName(), QStringLiteral("per_ui_fast_f"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("ثبت شخص"));
    // Opening a new person loads the coded lists 1, 5, 9 and 26, then the insurers and the
    // sub-insurers. Last comes 2475, with cp 0 and an empty typed number, whose status feeds the
    // file number proposal.
    EXPECT_EQ(sent(), (QList<P>{P{"1539", "'1','12'"}, P{"1539", "'5','12'"}, P{"1539", "'9','12'"},
                                P{"1539", "'26','12'"}, P{"1507", "'','','','12'"},
                                P{"1508", "'','','','12'"}, P{"2475", prefix + ",'0',''"}}));
    // This is SetUp's 41 plus one.
    EXPECT_EQ(box(form, "E_Num")->text(), QStringLiteral("42"));
    EXPECT_EQ(date(form, "ME_sdate"), serverDate);
    EXPECT_EQ(date(form, "ME_bdate"), emptyDateText);
    // The fast_per_* values set above are copied into the matching boxes.
    EXPECT_EQ(box(form, "E_fname")->text(), QStringLiteral("Ali"));
    EXPECT_EQ(box(form, "E_lname")->text(), QStringLiteral("Rezaei"));
    EXPECT_EQ(box(form, "E_father")->text(), QStringLiteral("Hasan"));
    EXPECT_EQ(box(form, "E_nid")->text(), QStringLiteral("0012345678"));
    EXPECT_EQ(box(form, "E_insura_num")->text(), QStringLiteral("IN-9"));
    EXPECT_EQ(child<QLabel>(form, "L_rnid")->text(), QStringLiteral("معرف"));
    EXPECT_EQ(box(form, "E_rnid")->placeholderText(), QStringLiteral("کد ملی معرف"));
    EXPECT_EQ(child<QPushButton>(form, "BB_Save_and_Exit")->text(), QStringLiteral("    ذخیره و خروج  "));
    EXPECT_TRUE(logText().contains(QStringLiteral("Insert mode  ")));
    form.close();
    // Closing without a write hands back what was there before.
    EXPECT_EQ(programState().selected_cp, -7);
    EXPECT_EQ(programState().selected_np, QStringLiteral("before"));
}

TEST_F(QuickRegistration, NoProposalWhenTheServerHasNoNumber) {
    // A status of 0 gives no proposal, so the file number box stays empty.
    server.answerStatus(2475, QStringLiteral("0"), QStringLiteral("none"));
    Tper_ui_fast_f form;
    form.show();
    EXPECT_TRUE(box(form, "E_Num")->text().isEmpty());
}

TEST_F(QuickRegistration, NewPersonSaveSendsTheSame38ValuesToCheckAndWrite) {
    server.answerStatus(3308, QStringLiteral("1"));
    server.answerStatus(3301, QStringLiteral("906"));
    Tper_ui_fast_f form;
    form.show();
    box(form, "E_fname")->setText(QStringLiteral("Ali"));
    // The trailing space is kept and the apostrophe doubled. The description holds a separator
    // sequence that doubling keeps inside a single value.
    box(form, "E_lname")->setText(QStringLiteral("O'Brien "));
    box(form, "E_descr")->setText(QStringLiteral("x','1"));
    // Row 1 of the 1539 list carries code 2, which is what the sex field sends.
    child<LookupCombo>(form, "DBLCB_n_sex")->activated(1);
    child<QCheckBox>(form, "CB_insura_family")->setChecked(true);
    server.clearRequests();
    click(form, "BB_Save_and_Exit");

    // Untyped fields are sent as ''. E_Num carries the proposal 42 and the start date carries the
    // server date. The unticked use_percentage gives '0' while the ticked family gives '-1'.
    const QString fields = QStringLiteral(
        "'Ali','O''Brien ','','','','','42','','1403/05/06','    /  /  ','','','','x'',''1','',"
        "'2','','','','','','    /  /  ','    /  /  ','','0','','','    /  /  ','0','','-1'");
    EXPECT_EQ(sent(), (QList<P>{P{"3308", prefix + "," + fields}, P{"3301", prefix + "," + fields}}));
    // The write's status becomes the handed-back cp, and the name is the first and last name
    // joined by two spaces.
    EXPECT_EQ(programState().selected_cp, 906);
    EXPECT_EQ(programState().selected_np, QStringLiteral("Ali  O'Brien "));
    EXPECT_EQ(programState().person_cp_to_edit, 0);
    EXPECT_FALSE(form.isVisible());
    // A passing check asks nothing.
    EXPECT_TRUE(ui.of(QStringLiteral("ask")).isEmpty());
}

TEST_F(QuickRegistration, AFailedSoftCheckAsksWhetherToGoOn) {
    // The server's message text is shown before the question is asked.
    server.answerStatus(3308, QStringLiteral("0"), QStringLiteral("duplicate national code"));
    server.answerStatus(3301, QStringLiteral("906"));
    Tper_ui_fast_f form;
    form.show();
    server.clearRequests();
    ui.answers.enqueue(Interaction::Answer::No);
    click(form, "BB_Save_and_Exit");
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("duplicate national code")});
    EXPECT_EQ(ui.of(QStringLiteral("ask")), QStringList{QStringLiteral("  آیا ادامه می دهید ؟  ")});
    // No stopped the save after the check, so 3301 never went out and the earlier person is kept.
    EXPECT_EQ(sentOf({"3308", "3301"}).size(), 1);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(programState().selected_cp, -7);

    ui.answers.enqueue(Interaction::Answer::Yes);
    trigger(form, "MN_Save"); // the menu's Save is the first button's
    // This time Yes sends the write, once in all, and the window closes with the new cp.
    EXPECT_EQ(sentOf({"3301"}).size(), 1);
    EXPECT_EQ(programState().selected_cp, 906);
    EXPECT_FALSE(form.isVisible());
}

TEST_F(QuickRegistration, AFailedWriteKeepsTheWindowAndHandsBackNoPerson) {
    server.answerStatus(3308, QStringLiteral("1"));
    server.answerStatus(3301, QStringLiteral("0"), QStringLiteral("refused"));
    Tper_ui_fast_f form;
    form.show();
    box(form, "E_fname")->setText(QStringLiteral("Ali"));
    click(form, "BB_Save_and_Exit");
    // A refused write keeps the window and the typed text. selected_cp is set to 0 while
    // selected_np keeps its earlier value.
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(programState().selected_cp, 0);
    EXPECT_EQ(programState().selected_np, QStringLiteral("before"));
    EXPECT_EQ(box(form, "E_fname")->text(), QStringLiteral("Ali"));
}

TEST_F(QuickRegistration, EditedPersonLoadsAndSends39Values) {
    server.answerRows(3303, {personRow()});
    server.answerStatus(3309, QStringLiteral("1"));
    server.answerStatus(3304, QStringLiteral("905"));
    programState().person_cp_to_edit = 905;
    Tper_ui_fast_f form;
    form.show();
    EXPECT_EQ(sentOf({"3303", "2475"}), (QList<P>{P{"3303", "'905','12'"}})); // no proposal while editing
    // The loaded row fills the boxes, and the combos show the names whose codes match the row.
    EXPECT_EQ(box(form, "E_cp")->text(), QStringLiteral("905"));
    EXPECT_EQ(box(form, "E_Num")->text(), QStringLiteral("1001"));
    EXPECT_EQ(date(form, "ME_sdate"), QStringLiteral("1401/02/03"));
    EXPECT_EQ(date(form, "ME_bdate"), QStringLiteral("1370/05/12"));
    EXPECT_TRUE(child<QCheckBox>(form, "CB_Active")->isChecked());
    EXPECT_TRUE(child<QCheckBox>(form, "CB_insura_ceiling")->isChecked());
    EXPECT_EQ(child<LookupCombo>(form, "DBLCB_n_insura")->currentText(), QStringLiteral("Tamin"));
    EXPECT_EQ(child<LookupCombo>(form, "DBLCB_n_insura_sub")->currentText(), QStringLiteral("T1"));
    EXPECT_EQ(child<LookupCombo>(form, "DBLCB_n_sex")->currentText(), QStringLiteral("F"));
    server.clearRequests();
    click(form, "BB_Save_and_Exit");

    // The cp follows the prefix as its own value. Codes absent from the row, such as c_rel,
    // c_status and c_intro, are sent as '0' instead of the '' a new person sends, and each row
    // boolean gives '-1'.
    const QString text =
        prefix + QStringLiteral(",'905','Ali','Rezaei','Hasan','0012345678','','','1001','','1401/02/03',"
                                "'1370/05/12','','','','note','','2','0','0','0','2','21','    /  /  ',"
                                "'    /  /  ','5000','-1','30','','    /  /  ','-1','1','-1'");
    EXPECT_EQ(sent(), (QList<P>{P{"3309", text}, P{"3304", text}}));
    EXPECT_EQ(valueCount(text), 39);
    EXPECT_EQ(programState().selected_cp, 905);
    EXPECT_EQ(programState().selected_np, QStringLiteral("Ali  Rezaei"));
    // A finished save clears person_cp_to_edit.
    EXPECT_EQ(programState().person_cp_to_edit, 0);
}

TEST_F(QuickRegistration, AnswerThatIsNotOnePersonLeavesTheFieldsEmpty) {
    // Two rows are not one person, so nothing is loaded and even the start date stays blank
    // instead of taking the server date.
    server.answerRows(3303, {personRow(), personRow()});
    programState().person_cp_to_edit = 905;
    Tper_ui_fast_f form;
    form.show();
    EXPECT_TRUE(box(form, "E_fname")->text().isEmpty());
    EXPECT_EQ(date(form, "ME_sdate"), emptyDateText);
}

TEST_F(QuickRegistration, AnInsurerChangeResetsTheSharesAndAKeptOneDoesNot) {
    server.answerRows(3303, {personRow()});
    programState().person_cp_to_edit = 905;
    Tper_ui_fast_f form;
    form.show();
    auto* insurer = child<LookupCombo>(form, "DBLCB_n_insura");
    const auto shares = [&] {
        return QStringList{box(form, "E_insura_celing_amount")->text(),
                           box(form, "E_insura_p_person")->text(), box(form, "E_c_ceiling")->text()};
    };
    const auto ticks = [&] {
        return QList<bool>{child<QCheckBox>(form, "CB_use_percentage")->isChecked(),
                           child<QCheckBox>(form, "CB_insura_ceiling")->isChecked(),
                           child<QCheckBox>(form, "CB_insura_family")->isChecked()};
    };
    // Focus in and out without a new pick is not a change, so the loaded shares stay.
    focus(insurer, QEvent::FocusIn);
    focus(insurer, QEvent::FocusOut);
    EXPECT_EQ(shares(), (QStringList{"5000", "30", "1"}));
    EXPECT_EQ(ticks(), (QList<bool>{true, true, true}));

    focus(insurer, QEvent::FocusIn);
    // Picking another insurer between focus in and out resets the share boxes and ticks to the
    // InsurerShares defaults.
    insurer->activated(1); // Salamat
    focus(insurer, QEvent::FocusOut);
    EXPECT_EQ(shares(), (QStringList{"0", "100", "0"}));
    EXPECT_EQ(ticks(), (QList<bool>{false, false, false}));

    // The sub-insurer box offers the insurer's own and takes the first of them.
    focus(child<LookupCombo>(form, "DBLCB_n_insura_sub"), QEvent::FocusIn);
    EXPECT_EQ(child<LookupCombo>(form, "DBLCB_n_insura_sub")->currentText(), QStringLiteral("S1"));
    // Only the two sub-insurers whose c_insura is 3 are offered.
    EXPECT_EQ(child<LookupCombo>(form, "DBLCB_n_insura_sub")->count(), 2);
}

TEST_F(QuickRegistration, ANewPersonKeepsItsSharesOnAnInsurerChange) {
    Tper_ui_fast_f form;
    form.show();
    box(form, "E_insura_p_person")->setText(QStringLiteral("30"));
    auto* insurer = child<LookupCombo>(form, "DBLCB_n_insura");
    focus(insurer, QEvent::FocusIn);
    // The same change for a new person leaves the typed share alone.
    insurer->activated(1);
    focus(insurer, QEvent::FocusOut);
    EXPECT_EQ(box(form, "E_insura_p_person")->text(), QStringLiteral("30"));
}

TEST_F(QuickRegistration, AnAgeGivesTheBirthYearAndABirthDateGivesTheAge) {
    Tper_ui_fast_f form;
    form.show();
    // Age 30 with a blank birth date fills the date on entry: 1403 - 30 = 1373.
    box(form, "E_Age")->setText(QStringLiteral("30"));
    focus(box(form, "ME_bdate"), QEvent::FocusIn);
    EXPECT_EQ(date(form, "ME_bdate"), QStringLiteral("1373/01/01"));

    box(form, "E_Age")->clear();
    box(form, "ME_bdate")->setText(QStringLiteral("1380/02/03"));
    // Leaving a whole birth date while the age is empty fills the age: 1403 - 1380 = 23.
    focus(box(form, "ME_bdate"), QEvent::FocusOut);
    EXPECT_EQ(box(form, "E_Age")->text(), QStringLiteral("23"));

    // The insurance dates take the server date on entry.
    focus(box(form, "ME_insura_fday"), QEvent::FocusIn);
    EXPECT_EQ(date(form, "ME_insura_fday"), serverDate);
}

TEST_F(QuickRegistration, EnterMovesOnAndABlankInAnInsuranceDateToo) {
    Tper_ui_fast_f form;
    form.show();
    // Both Return and the keypad Enter follow fastEnterTarget.
    QTest::keyClick(box(form, "E_fname"), Qt::Key_Return);
    EXPECT_EQ(form.focusWidget(), box(form, "E_lname"));
    QTest::keyClick(box(form, "E_Num"), Qt::Key_Enter);
    EXPECT_EQ(form.focusWidget(), box(form, "E_num2"));
    // A space in the blank ME_date_2 puts the server date in and moves on to the save button.
    QTest::keyClick(box(form, "ME_date_2"), Qt::Key_Space);
    EXPECT_EQ(date(form, "ME_date_2"), serverDate);
    EXPECT_EQ(form.focusWidget(), child<QWidget>(form, "BB_Save_and_Exit"));
}

TEST_F(QuickRegistration, SaveAndNewStartsTheNextPersonOnYes) {
    server.answerStatus(3308, QStringLiteral("1"));
    server.answerStatus(3301, QStringLiteral("906"));
    Tper_ui_fast_f form;
    form.show();
    box(form, "E_fname")->setText(QStringLiteral("Ali"));
    box(form, "E_lname")->setText(QStringLiteral("R"));
    box(form, "E_Age")->setText(QStringLiteral("30"));
    child<LookupCombo>(form, "DBLCB_n_sex")->activated(0);
    child<QCheckBox>(form, "CB_use_percentage")->setChecked(true);
    server.clearRequests();
    ui.answers.enqueue(Interaction::Answer::Yes);
    // Yes to the save-new question keeps the window and clears the person's fields and ticks. The
    // age and sex are kept, the start date is reset and a new file number is fetched.
    click(form, "BB_Save_New_Insert");
    EXPECT_EQ(ui.of(QStringLiteral("ask")), QStringList{saveNewQuestion(QStringLiteral("Ali  R"))});
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(box(form, "E_fname")->text().isEmpty());
    EXPECT_FALSE(child<QCheckBox>(form, "CB_use_percentage")->isChecked());
    EXPECT_EQ(box(form, "E_Age")->text(), QStringLiteral("30"));                            // kept
    EXPECT_EQ(child<LookupCombo>(form, "DBLCB_n_sex")->currentText(), QStringLiteral("M")); // kept
    EXPECT_EQ(date(form, "ME_sdate"), serverDate);
    EXPECT_EQ(sentOf({"2475"}), (QList<P>{P{"2475", ""}}));
    EXPECT_EQ(box(form, "E_Num")->text(), QStringLiteral("42"));

    // No to the same question closes the window.
    ui.answers.enqueue(Interaction::Answer::No);
    click(form, "BB_Save_New_Insert");
    EXPECT_FALSE(form.isVisible());
}

TEST_F(QuickRegistration, SaveAndEntryRegistersWithTheChosenExpertThenOpensTheDesk) {
    server.answerStatus(3308, QStringLiteral("1"));
    server.answerStatus(3301, QStringLiteral("906"));
    server.answerStatus(2348, QStringLiteral("1"));
    // The expert picker stub chooses expert 7, which goes into the entry request together with the
    // new cp 906.
    stub(QStringLiteral("Texpert_f"), 7);
    stub(QStringLiteral("Treception_0_f"));
    programState().expert_select_codes = QStringLiteral("3,4");
    Tper_ui_fast_f form;
    form.show();
    box(form, "E_fname")->setText(QStringLiteral("Ali"));
    ui.answers.enqueue(Interaction::Answer::Yes);
    click(form, "BB_Save_And_Show_Reception");
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(opened, (QStringList{"Texpert_f", "Treception_0_f"}));
    // The expert codes set beforehand are cleared once the entry is done.
    EXPECT_TRUE(programState().expert_select_codes.isEmpty());
    EXPECT_EQ(sentOf({"2348"}), (QList<P>{P{"2348", prefix + ",'906','7'"}}));
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("   ورود انجام شد ")});
}

TEST_F(QuickRegistration, SaveAndEntryWithoutAnExpertStillOpensTheDesk) {
    server.answerStatus(3308, QStringLiteral("1"));
    server.answerStatus(3301, QStringLiteral("906"));
    stub(QStringLiteral("Texpert_f"));
    stub(QStringLiteral("Treception_0_f"));
    programState().selected_cp_expert = 5; // an earlier choice is not taken
    Tper_ui_fast_f form;
    form.show();
    ui.answers.enqueue(Interaction::Answer::Yes);
    // With no expert picked, no entry is sent and a message is shown, but the desk still opens.
    click(form, "BB_Save_And_Show_Reception");
    EXPECT_EQ(opened, (QStringList{"Texpert_f", "Treception_0_f"}));
    EXPECT_TRUE(sentOf({"2348"}).isEmpty());
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral(" هیچ پزشکی انتخاب نشد ")});
}

TEST_F(QuickRegistration, SaveAndTimeingOpensTheAppointmentBook) {
    server.answerStatus(3308, QStringLiteral("1"));
    server.answerStatus(3301, QStringLiteral("906"));
    stub(QStringLiteral("Ttimeing_f"));
    Tper_ui_fast_f form;
    form.show();
    // This button asks nothing, hands on the new cp and opens the appointment form.
    click(form, "BB_Save_And_Show_Timeing");
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(opened, QStringList{"Ttimeing_f"});
    EXPECT_EQ(programState().selected_cp, 906);
}

TEST_F(QuickRegistration, FileAndKardexNumberProposals) {
    Tper_ui_fast_f form;
    form.show();
    box(form, "E_Num")->setText(QStringLiteral(" 5 "));
    server.clearRequests();
    ui.answers.enqueue(Interaction::Answer::Yes);
    // The command sends 2433 then 2475 with the trimmed typed number, and Yes takes the proposal
    // 41 + 1 = 42.
    trigger(form, "Mn_Max_Num");
    EXPECT_EQ(sent(), (QList<P>{P{"2433", prefix + ",'0','5'"}, P{"2475", prefix + ",'0','5'"}}));
    EXPECT_EQ(ui.of(QStringLiteral("ask")).back(), positiveNumberQuestion(42));
    EXPECT_EQ(box(form, "E_Num")->text(), QStringLiteral("42"));

    server.answerStatus(2475, QStringLiteral("0"));
    ui.answers.enqueue(Interaction::Answer::Yes);
    // With the server at 0 the proposal is 0 itself, which Yes still puts into the box.
    trigger(form, "Mn_Max_Num");
    EXPECT_EQ(box(form, "E_Num")->text(), QStringLiteral("0"));

    server.answerStatus(1551, QStringLiteral("-5"));
    server.clearRequests();
    ui.answers.enqueue(Interaction::Answer::Yes);
    // The lowest-number command sends 2434 and 1551 with the current 0 and takes -5 unchanged.
    trigger(form, "MN_Min_Num");
    EXPECT_EQ(sent(), (QList<P>{P{"2434", prefix + ",'0','0'"}, P{"1551", prefix + ",'0','0'"}}));
    EXPECT_EQ(box(form, "E_Num")->text(), QStringLiteral("-5"));

    // The kardex number with no insurer chosen.
    server.answerStatus(3305, QStringLiteral("15"));
    server.clearRequests();
    ui.answers.enqueue(Interaction::Answer::Yes);
    click(form, "BB_New_Num2");
    // Without an insurer both codes are empty, followed by the user code.
    EXPECT_EQ(sent(), (QList<P>{P{"3305", "'','','12'"}}));
    EXPECT_EQ(box(form, "E_num2")->text(), QStringLiteral("15"));
    server.answerStatus(3305, QStringLiteral("0"), QStringLiteral("no number"));
    // A status of 0 leaves the kardex number as it was.
    trigger(form, "MN_Max_Num2");
    EXPECT_EQ(box(form, "E_num2")->text(), QStringLiteral("15"));
}

TEST_F(QuickRegistration, ActivationNeedsAnEditedPerson) {
    {
        Tper_ui_fast_f form;
        form.show();
        server.clearRequests();
        // A new person gets only a message, and no request goes out.
        click(form, "BB_Change_Active");
        EXPECT_EQ(ui.messages(), QStringList{QStringLiteral(" شخص باید در حالت ویرایش باشد ")});
        EXPECT_TRUE(server.requests().isEmpty());
        form.close();
    }
    ui.clear();
    server.answerRows(3303, {personRow()});
    server.answerStatus(3306, QStringLiteral("1"));
    server.answerStatus(3307, QStringLiteral("0"), QStringLiteral("refused"));
    programState().person_cp_to_edit = 905;
    Tper_ui_fast_f form;
    form.show();
    auto* active = child<QCheckBox>(form, "CB_Active");
    server.clearRequests();
    ui.answers.enqueue(Interaction::Answer::Yes);
    // Yes to the first question sends 3306 and unticks the box. The second question is about
    // activating and sends 3307.
    click(form, "BB_Change_Active");
    EXPECT_FALSE(active->isChecked());
    ui.answers.enqueue(Interaction::Answer::Yes);
    click(form, "BB_Change_Active");
    EXPECT_FALSE(active->isChecked()); // refused: stays
    EXPECT_EQ(sent(), (QList<P>{P{"3306", "'905','12'"}, P{"3307", "'905','12'"}}));
    EXPECT_EQ(ui.of(QStringLiteral("ask")),
              (QStringList{QStringLiteral("  غیر فعال شود      ? "), QStringLiteral("  فعال شود      ? ")}));
}

TEST_F(QuickRegistration, OtherWindowsOpenOnlyForASavedPerson) {
    stub(QStringLiteral("Tinsura_ceiling_f"));
    stub(QStringLiteral("Tser_restriction_f"));
    stub(QStringLiteral("Tper_num_branch_f"));
    {
        Tper_ui_fast_f form;
        form.show();
        // A new person gets one message per command and no window.
        trigger(form, "MN_insura_ceiling");
        trigger(form, "MN_ser_restriction");
        click(form, "BB_Menu");
        EXPECT_TRUE(opened.isEmpty());
        EXPECT_EQ(ui.messages(),
                  (QStringList{QStringLiteral(" شخص ذخیره نشده است "), QStringLiteral(" شخص ذخیره نشده است "),
                               QStringLiteral(" اول شخص باید ذخیره شود ")}));
        EXPECT_EQ(programState().selected_cp, 0); // "..." hands on the new person's 0
        form.close();
    }
    server.answerRows(3303, {personRow()});
    programState().person_cp_to_edit = 905;
    programState().selected_np = QStringLiteral("kept");
    Tper_ui_fast_f form;
    form.show();
    trigger(form, "MN_insura_ceiling");
    trigger(form, "MN_ser_restriction");
    click(form, "BB_Menu");
    // A loaded person opens all three, hands on cp 905 and leaves the name alone.
    EXPECT_EQ(opened, (QStringList{"Tinsura_ceiling_f", "Tser_restriction_f", "Tper_num_branch_f"}));
    EXPECT_EQ(programState().selected_cp, 905);
    EXPECT_EQ(programState().selected_np, QStringLiteral("kept"));
}

TEST_F(QuickRegistration, AReplacedProfilePictureIsKeptUnderAStampedName) {
    const QString root = dir.path() + QStringLiteral("/pictures");
    QDir().mkpath(root);
    // The option file names the picture root, under which the person's folder is made.
    QDir().mkpath(fastPersonFolder());
    IniFile options(fastPersonOptionPath());
    options.writeString(QStringLiteral("Form"), QStringLiteral("Load_Profile_Picture_Direct_From_Folder"),
                        root);
    QImage red(8, 8, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QString chosen = dir.path() + QStringLiteral("/chosen.jpg");
    ASSERT_TRUE(red.save(chosen, "JPG"));
    const QString notPicture = dir.path() + QStringLiteral("/text.jpg");
    {
        QFile f(notPicture);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a picture");
    }
    server.answerRows(3303, {personRow()});
    programState().person_cp_to_edit = 905;
    Tper_ui_fast_f form;
    form.show();
    // The folder nests the cp under range folders below the root, as profilePictureFolder builds
    // it.
    const QString folder = root + QStringLiteral("/0-9999/900-999/905/PP905");
    const auto files = [&] { return QDir(folder).entryList(QDir::Files, QDir::Name); };
    // Each pass answers Yes and picks the same file. Every replacement after the first keeps the
    // earlier picture under a stamped name, giving one plain and two stamped files.
    for (int i = 0; i < 3; ++i) {
        ui.answers.enqueue(Interaction::Answer::Yes);
        ui.files.enqueue(chosen);
        trigger(form, "MN_Select_Profile_Picture");
        QThread::msleep(5); // a later stamp
    }
    const QStringList kept = files();
    ASSERT_EQ(kept.size(), 3) << kept.join(u' ').toStdString();
    EXPECT_EQ(kept.front(), QStringLiteral("PP905.jpg"));
    EXPECT_TRUE(kept[1].startsWith(QStringLiteral("PP905_")));
    EXPECT_TRUE(kept[2].startsWith(QStringLiteral("PP905_")));
    EXPECT_TRUE(child<QLabel>(form, "Img_Per")->isVisible());

    // A file that is not a picture changes nothing; a new person only gets the question.
    ui.answers.enqueue(Interaction::Answer::Yes);
    ui.files.enqueue(notPicture);
    trigger(form, "MN_Select_Profile_Picture");
    // A file that does not load as a picture adds no file.
    EXPECT_EQ(files(), kept);

    // A double click enlarges the picture over the whole panel, and another one shrinks it back.
    auto* picture = child<QLabel>(form, "Img_Per");
    auto* panel = child<QWidget>(form, "Panel_Picture");
    QTest::mouseDClick(picture, Qt::LeftButton);
    // The Tag property holds the enlarged state, which is 1 after the first double click.
    EXPECT_EQ(picture->property("Tag").toInt(), 1);
    EXPECT_EQ(panel->geometry(), child<QWidget>(form, "Panel_Main")->rect());
    QTest::mouseDClick(picture, Qt::LeftButton);
    // The second double click puts the panel back at its designed place and size.
    EXPECT_EQ(panel->geometry(), QRect(19, 17, 160, 210));
}

TEST_F(QuickRegistration, TheOptionFileKeepsThePictureRootAndTheTimeingButton) {
    {
        Tper_ui_fast_f form;
        form.show();
        // With no option file yet, the button is shown, and closing writes the defaults read
        // below.
        EXPECT_TRUE(child<QPushButton>(form, "BB_Save_And_Show_Timeing")->isVisible());
        form.close();
    }
    IniFile ini(fastPersonOptionPath());
    EXPECT_EQ(
        ini.readString(QStringLiteral("Form"), QStringLiteral("Load_Profile_Picture_Direct_From_Folder")),
        QStringLiteral("C:\\_QuenzoPic_"));
    EXPECT_EQ(ini.readString(QStringLiteral("Form"), QStringLiteral("Show_Profile_Picture_Automatic")),
              QStringLiteral("0"));
    EXPECT_EQ(ini.readString(QStringLiteral("BB_Save_And_Show_Timeing"), QStringLiteral("Visible")),
              QStringLiteral("-1"));
    EXPECT_TRUE(ini.valueExists(QStringLiteral("Form"), QStringLiteral("Width")));

    ini.writeString(QStringLiteral("BB_Save_And_Show_Timeing"), QStringLiteral("Visible"),
                    QStringLiteral("0"));
    ini.writeString(QStringLiteral("Form"), QStringLiteral("Load_Profile_Picture_Direct_From_Folder"),
                    QStringLiteral(" x "));
    {
        Tper_ui_fast_f form;
        form.show();
        // A Visible of 0 hides the button.
        EXPECT_FALSE(child<QPushButton>(form, "BB_Save_And_Show_Timeing")->isVisible());
        form.close();
    }
    // The next opening keeps the hidden button but writes the default picture root back in place
    // of the padded one.
    IniFile again(fastPersonOptionPath());
    EXPECT_EQ(again.readString(QStringLiteral("BB_Save_And_Show_Timeing"), QStringLiteral("Visible")),
              QStringLiteral("0"));
    EXPECT_EQ(
        again.readString(QStringLiteral("Form"), QStringLiteral("Load_Profile_Picture_Direct_From_Folder")),
        QStringLiteral("C:\\_QuenzoPic_"));
}

TEST_F(QuickRegistration, TheOpenerShowsTheWindowAndClearsThePersonToEdit) {
    QString name;
    programState().person_cp_to_edit = 905;
    server.answerRows(3303, {personRow()});
    // The callback gets the window the opener shows, and its object name proves which form it was.
    EXPECT_TRUE(
        test::runClosingModal([] { Show_per_ui_fast_f(); }, [&](QWidget* w) { name = w->objectName(); }));
    EXPECT_EQ(name, QStringLiteral("per_ui_fast_f"));
    // The opener clears person_cp_to_edit afterwards, and with nothing written selected_cp keeps
    // its earlier value.
    EXPECT_EQ(programState().person_cp_to_edit, 0);
    EXPECT_EQ(programState().selected_cp, -7);
}
