/*
 * Tests the processing of a flow's stored answer, through ElaboraRisposta and the frmAswerProcess
 * window. It reads the answer copy named by the register row at position 4 and checks it against
 * the flow at position 3 (date, number, declarant, type). It then writes the outcomes into the
 * declarations' boxes in DettaglioBol and the counts into the flow's register row, all or nothing.
 * The fixture builds two declarations, each with seven box B rows and one box A 33 1, plus the
 * flow and two layout rows. Its helpers build answer lines field by field with at(), store them as
 * the answer, and read back the register row, box B and the boxes marked not correct. Refused,
 * failed and locked runs must leave the register, the boxes and the copy as they were.
 */
#include "fixture.h"

#include "common/openretry.h"
#include "platform/application.h"
#include "platform/pageprinter.h"
#include "platform/twips.h"
#include "support/asuser.h"
#include "support/doubles/recordingpageprinter.h"
#include "support/otherprogram.h"
#include "ui/transmission/answerfetch.h"
#include "ui/transmission/answerprocess.h"
#include "ui/transmission/answerreport.h"
#include "ui/transmission/frmaswerprocess.h"

#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <optional>

using namespace uitransmission;
using platform::Message;
using platform::MsgButtons;
using platform::MsgIcon;
using testsupport::clickAsUser;

namespace {

// The flow's day, which answers must carry, and the day of the declarations they name, which is a
// different day.
const QDate Day(2026, 1, 15);
const QDate DocDay(2026, 1, 10);
Message info(const QString &text, const QString &title = QStringLiteral("Corbix doganali"))
{
    return {text, title, MsgIcon::Information, MsgButtons::OK, 1};
}

// The box that closes every run that processed the answer.
const Message Done{QStringLiteral("La risposta è stata elaborata."), QStringLiteral("Corbix doganali."),
                   MsgIcon::Information, MsgButtons::OK, 1};

class Process : public TransmissionTest {
protected:
    Process()
    {
        // Declarations 1 (AB1234) and 2 (CD5678) of the flow, each with the
        // rows of box B and a box that an error may name.
        for (qint32 indice : {1, 2}) {
            // Each declaration with its seven box B rows (Campo 0B), which a positive outcome
            // overwrites, and box A 33 1, which a negative one can mark not correct.
            addDeclaration(indice, DocDay, 2);
            for (int r = 1; r <= 7; ++r)
                box(indice, {}, QStringLiteral("F"), QStringLiteral("0B"), QStringLiteral("0"), QString::number(r),
                    QStringLiteral("vecchio"));
            box(indice, 1, QStringLiteral("A"), QStringLiteral("33"), QStringLiteral("1"), QStringLiteral("1"),
                QStringLiteral("X"));
        }
        // The flow at position 3, whose CompostoDa lists both declarations by index, date and
        // reference. It starts from the 3|2 that flowRow shows before any processing.
        addFlow(3, Day, 7, 3, 2, QStringLiteral("DICH01"),
                QStringLiteral("1-10/01/2026-AB12345\r\n2-10/01/2026-CD56789"),
                QStringLiteral("C:\\Corbix\\Corbix inviati\\flusso"));
        // The box reference 3301 of layout C1 marks box A 33 1.
        program.execute(QStringLiteral("INSERT INTO Tracciati (CodiceMsg, Progressivo, RifBRELK, RifMask1, RifMask2, "
                                       "Ripetizione, RifBRELKErr) VALUES ('C1', 12, NULL, '33', '1', 1, 'A3311'), "
                                       "('C1', 8, 'A3200', '32', '0', 1, NULL)"),
                        {}, dao::FailOnError);
    }
    // Every box is inserted with Corretto True, so wrong() lists only the boxes the processing
    // marked.
    void box(qint32 indice, const QVariant &articolo, const QString &modulo, const QString &campo,
             const QString &sotto, const QString &riga, const QVariant &contenuto)
    {
        db.execute(QStringLiteral("INSERT INTO DettaglioBol (Indice, Data, Articolo, Modulo, Campo, SottoCasella, Riga, "
                                  "Contenuto, MaxLung, Corretto, Gestito, Controllato) VALUES (?, ?, ?, ?, ?, ?, ?, ?, "
                                  "35, True, True, False)"),
                   {indice, DocDay, articolo, modulo, campo, sotto, riga, contenuto}, dao::FailOnError);
    }
    // The stored answer of the flow and its answer row.
    void stored(QChar type, const QStringList &lines)
    {
        // The copy's name carries the flow's date, its number 7 and the answer type. The refusal
        // test changes these parts to see each check fail.
        const QString name = QStringLiteral("20260115-7-") + type;
        writeHost(onC(QStringLiteral("Corbix/Risposte Pervenute/") + name), file(lines));
        // The answer row points to the copy. Tests that store a second answer first delete this
        // row, so that one answer row is always present.
        addFlow(4, Day, 7, 0, 0, QStringLiteral("DICH01"), {},
                QStringLiteral("C:\\Corbix\\Risposte Pervenute\\") + name);
    }
    // A positive outcome for a layout code and a declaration reference. With account set, the
    // longer account field makes box B's second row begin "CONTO N."; without it, the row begins
    // "RISCOSSO EURO".
    static QString positive(const QString &code, const QString &ref, bool account)
    {
        return at({{1, QStringLiteral("R") + code}, {14, ref}, {28, QStringLiteral("P")},
                   {29, QStringLiteral("IMA 001234K150126")},
                   {46, account ? QStringLiteral("0042X000777160226170326") : QStringLiteral("0042 000777")}});
    }
    static QString negative(const QString &code, const QString &ref)
    {
        return at({{1, QStringLiteral("R") + code}, {14, ref}, {28, QStringLiteral("N")}});
    }
    // An error line that follows a negative outcome. It names a box by its reference in the layout
    // (Tracciati) and carries the error text.
    static QString errorLine(const QString &boxRef)
    {
        return at({{2, QStringLiteral("01")}, {4, boxRef}, {9, QStringLiteral("01")}, {11, QStringLiteral("E")},
                   {16, QStringLiteral("VALORE NON AMMESSO")}});
    }
    // The W answer: header, date line, a third line, then the body.
    void answerW(const QStringList &body, int count = -1)
    {
        // By default the header count is the file's number of lines: the header, the date line,
        // the third line and the body. A test passes a count to claim more lines or fewer.
        QStringList lines{header(u'W', QStringLiteral("DICH01"), count < 0 ? int(body.size()) + 3 : count),
                          at({{12, QStringLiteral("15/01/26")}}), QStringLiteral("terza")};
        stored(u'W', lines + body);
    }
    // The register row of the flow, from its fourth field on: the state and the fields after it,
    // ending with the three counts.
    QString flowRow() { return registerRows().value(0).section(u'|', 3); }
    // The box B rows of one declaration in row order, so a positive outcome's text can be read row
    // by row.
    QStringList boxB(qint32 indice)
    {
        QStringList rows;
        auto rs = db.openRecordset(QStringLiteral("SELECT Contenuto FROM DettaglioBol WHERE Indice = ? AND Campo = '0B' "
                                                  "ORDER BY Riga"),
                                   {indice});
        for (; !rs->eof(); rs->moveNext())
            rows << common::NullToStr(rs->value(0));
        return rows;
    }
    // The boxes marked not correct, as "Indice Modulo Campo SottoCasella".
    QStringList wrong()
    {
        QStringList rows;
        auto rs = db.openRecordset(QStringLiteral("SELECT * FROM DettaglioBol WHERE Corretto = False ORDER BY Indice"));
        for (; !rs->eof(); rs->moveNext())
            rows << QStringLiteral("%1 %2%3%4")
                        .arg(rs->value(QStringLiteral("Indice")).toString(), rs->value(QStringLiteral("Modulo")).toString(),
                             rs->value(QStringLiteral("Campo")).toString(),
                             rs->value(QStringLiteral("SottoCasella")).toString());
        return rows;
    }
    // The seven box B rows as the constructor wrote them: the sign that no outcome reached the
    // declaration.
    QStringList untouchedB() const { return QStringList(7, QStringLiteral("vecchio")); }
};

}  // namespace

TEST_F(Process, OutcomeRecordsAreWrittenBackAndCounted)
{
    // Positive and negative outcomes for AB1234, the negative followed by its error line. Then a
    // line that is no outcome, a positive for CD5678 under another layout code, and a positive for
    // a reference in no declaration of the flow.
    answerW({positive(QStringLiteral("C1"), QStringLiteral("AB1234"), true),
             negative(QStringLiteral("C1"), QStringLiteral("AB1234")), errorLine(QStringLiteral("331")),
             QStringLiteral("X una riga che non è un esito"),
             positive(QStringLiteral("C11"), QStringLiteral("CD5678"), true),
             positive(QStringLiteral("C1"), QStringLiteral("ZZ9999"), true)});
    EXPECT_EQ(ElaboraRisposta(Day, 7), EsitoElaborazione::Elaborata);
    EXPECT_EQ(boxes.shown, std::vector<Message>{Done});
    // State 5 after processing, followed by the counts the lines above give: 2, 1 and 1.
    EXPECT_EQ(flowRow(), QStringLiteral("5|2|<null>|DICH01|2|1|1"));
    const QStringList b = boxB(1);
    EXPECT_EQ(b.value(0), QStringLiteral("REG. IM N. 001234 K DEL 15.01.26"));
    EXPECT_TRUE(b.value(1).startsWith(QStringLiteral("CONTO N. 0042X  - A 93 N.777"))) << b.value(1).toStdString();
    EXPECT_EQ(boxB(2), untouchedB()) << "a further article's code hands no validation on";
    // The error line marks box A 33 1 of declaration 1 as not correct, and no other box.
    EXPECT_EQ(wrong(), QStringList{QStringLiteral("1 A331")});
    EXPECT_EQ(stato1(1, DocDay), 0);
}

TEST_F(Process, APositiveRecordWithoutAccountHandsNoAccountOn)
{
    answerW({positive(QStringLiteral("C9"), QStringLiteral("CD5678"), false)});
    EXPECT_EQ(ElaboraRisposta(Day, 7), EsitoElaborazione::Elaborata);
    EXPECT_EQ(flowRow(), QStringLiteral("5|2|<null>|DICH01|1|0|0"));
    const QStringList b = boxB(2);
    EXPECT_EQ(b.value(0), QStringLiteral("REG. IM N. 001234 K DEL 15.01.26"));
    // With no account, the second row of box B takes the collected-amount text in place of an
    // account.
    EXPECT_TRUE(b.value(1).startsWith(QStringLiteral("RISCOSSO EURO"))) << b.value(1).toStdString();
}

// The negative outcome for ZZ9999 matches no declaration, so the error line it would have is not
// skipped: the next line is read as an outcome.
TEST_F(Process, AnUnmatchedNegativeRecordLeavesItsNextLineToBeRead)
{
    answerW({negative(QStringLiteral("C1"), QStringLiteral("ZZ9999")),
             positive(QStringLiteral("C11"), QStringLiteral("AB1234"), false),
             negative(QStringLiteral("C1"), QStringLiteral("CD5678")), errorLine(QStringLiteral("331"))});
    EXPECT_EQ(ElaboraRisposta(Day, 7), EsitoElaborazione::Elaborata);
    // The unmatched record's next line is read as a record, and counts.
    EXPECT_EQ(flowRow(), QStringLiteral("5|2|<null>|DICH01|1|1|1"));
    // Only CD5678's negative outcome, with its error line, marks a box.
    EXPECT_EQ(wrong(), QStringList{QStringLiteral("2 A331")});
}

// 2 body lines plus 3 make 5, so the error line is the file's last counted line. It must not fall
// outside the body the count bounds.
TEST_F(Process, AnErrorLineOnTheCountsOwnLineIsReadByTheProcessingAndTheReport)
{
    // The header counts the error line itself: it is the file's line N.
    answerW({negative(QStringLiteral("C1"), QStringLiteral("AB1234")), errorLine(QStringLiteral("331"))});
    // The description the report prints for layout row 12.
    program.execute(QStringLiteral("UPDATE Tracciati SET Descrizione = 'PESO LORDO' WHERE Progressivo = 12"));
    // The archived flow's line for AB1234, whose values the report prints beside the error.
    writeHost(onC(QStringLiteral("Corbix/Corbix inviati/flusso")),
              file({at({{1, QStringLiteral("T")}, {2, QStringLiteral("C1")}, {15, QStringLiteral("AB1234")}})
                    + QStringLiteral(" \t7\t8\t9\t10\t11\t1250,00")}));

    EXPECT_EQ(ElaboraRisposta(Day, 7), EsitoElaborazione::Elaborata);
    EXPECT_EQ(flowRow(), QStringLiteral("5|2|<null>|DICH01|0|1|0"));
    EXPECT_EQ(wrong(), QStringList{QStringLiteral("1 A331")});

    platform::RecordingPagePrinter printer;
    platform::ScopedPagePrinter printerGuard(printer);
    DatiTabulato tabulato{Day, 7, QStringLiteral("C:\\Corbix\\Corbix inviati\\flusso"),
                          QStringLiteral("1-10/01/2026-AB12345\r\n2-10/01/2026-CD56789"),
                          QStringLiteral("C:\\Corbix\\Risposte Pervenute\\20260115-7-W")};
    // The report of negative outcomes reads the same stored answer and the archived flow.
    StampaEsitiNegativi(tabulato);
    // The texts of the row, below the page heading.
    std::vector<QString> row;
    const std::vector<QString> lines = printer.lines();
    // Only text drawn lower on the page than the heading, that is with y1 over 55, belongs to the
    // row.
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].startsWith(QStringLiteral("text")) && printer.calls[i].y1 > 55)
            row.push_back(lines[i]);
    EXPECT_EQ(row, (std::vector<QString>{QStringLiteral("text p1 (22,56) Arial 10: 1/2026"),
                                         QStringLiteral("text p1 (53,56) Arial 10: AB1234"),
                                         QStringLiteral("text p1 (76,56) Arial 10: PESO LORDO, RIGA 1"),
                                         QStringLiteral("text p1 (76,61) Arial 10 italic: 1250,00"),
                                         QStringLiteral("text p1 (76,66) Arial 10: VALORE NON AMMESSO")}));
}

TEST_F(Process, TheHeaderCountBoundsTheBody)
{
    // The file has 3 lines before the body and 2 body lines, 5 in all. Counts 2 and 3 read no body
    // line and 4 reads one. A count of 5 reads both, and 6 or more claims lines the file lacks.
    const QStringList body{positive(QStringLiteral("C11"), QStringLiteral("AB1234"), false),
                           positive(QStringLiteral("C11"), QStringLiteral("CD5678"), false)};
    // A count beyond the file's lines is an answer cut short: nothing is
    // processed.
    struct Case {
        int count;
        QString row;
    } cases[] = {{3, QStringLiteral("5|2|<null>|DICH01|0|0|0")},
                 {2, QStringLiteral("5|2|<null>|DICH01|0|0|0")},
                 {4, QStringLiteral("5|2|<null>|DICH01|1|0|0")},
                 {5, QStringLiteral("5|2|<null>|DICH01|2|0|0")},
                 {6, QStringLiteral("3|2|<null>|DICH01|<null>|<null>|<null>")},
                 {32768, QStringLiteral("3|2|<null>|DICH01|<null>|<null>|<null>")},
                 {99999, QStringLiteral("3|2|<null>|DICH01|<null>|<null>|<null>")}};
    for (const Case &c : cases) {
        // Each case starts again from the flow in state 3 with no counts, with its own answer row.
        db.execute(QStringLiteral("DELETE FROM Corbix WHERE Posizione = 4"));
        db.execute(QStringLiteral("UPDATE Corbix SET Stato = 3, OK = NULL, KO = NULL, ND = NULL"));
        answerW(body, c.count);
        // 32768 and 99999 lie beyond a 16-bit count. They are refused like 6, not taken as a
        // smaller number.
        EXPECT_EQ(ElaboraRisposta(Day, 7),
                  c.count > 5 ? EsitoElaborazione::Rifiutata : EsitoElaborazione::Elaborata)
            << c.count;
        EXPECT_EQ(flowRow(), c.row) << c.count;
    }
}

// Copies that are not this flow's answer. Each check has its own message. Empty or binary bytes,
// and a type letter the service never sends, come out as a wrong date.
TEST_F(Process, AStoredCopyThatIsNotTheFlowsAnswerIsRefusedAndChangesNothing)
{
    const QString body = positive(QStringLiteral("C1"), QStringLiteral("AB1234"), true);
    const QString date = at({{12, QStringLiteral("15/01/26")}});
    const QString name = QStringLiteral("C:\\Corbix\\Risposte Pervenute\\20260115-7-W");
    const Message wrongDate = info(QStringLiteral("La data della risposta non coincide con la data del corbex orgine."),
                                   QStringLiteral("Corbix Doganali"));
    const Message wrongNumber =
        info(QStringLiteral("Il numero progressivo della risposta non coincide con quello del corbex origine."));
    const Message wrongDeclarant = info(
        QStringLiteral("Il dichiarante indicato nella risposta non coincide con quello nel corbex origine."),
        QStringLiteral("Corbix doganali."));
    const Message wrongType = info(QStringLiteral("La tipologia della riposta non fra quelle previste dal sistema E.D.I."));
    struct Case {
        const char *name;
        QByteArray bytes;
        QString stored;  // the copy's name in the register
        Message shown;
    } cases[] = {
        {"empty", {}, name, wrongDate},
        {"binary", QByteArray("\x00\x01\xFF\xFE%PDF\x00", 10), name, wrongDate},
        {"another date", file({header(u'W', QStringLiteral("DICH01"), 4), at({{12, QStringLiteral("16/01/26")}}),
                               QStringLiteral("terza"), body}),
         name, wrongDate},
        {"another declarant", file({header(u'W', QStringLiteral("DICH02"), 4), date, QStringLiteral("terza"), body}),
         name, wrongDeclarant},
        {"another number in the name", file({header(u'W', QStringLiteral("DICH01"), 4), date, QStringLiteral("terza"), body}),
         QStringLiteral("C:\\Corbix\\Risposte Pervenute\\20260115-8-W"), wrongNumber},
        {"no number in the name", file({header(u'W', QStringLiteral("DICH01"), 4), date, QStringLiteral("terza"), body}),
         QStringLiteral("C:\\Corbix\\Risposte Pervenute\\20260115-W"), wrongNumber},
        {"another type", file({header(u'H', QStringLiteral("DICH01"), 4), date, QStringLiteral("terza"), body}), name,
         wrongType},
        {"a type the service never sends",
         file({header(u'X', QStringLiteral("DICH01"), 4), date, QStringLiteral("terza"), body}), name, wrongDate},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        boxes.shown.clear();
        // A fresh answer row naming the case's copy, and the copy written under that name.
        db.execute(QStringLiteral("DELETE FROM Corbix WHERE Posizione = 4"));
        addFlow(4, Day, 7, 0, 0, QStringLiteral("DICH01"), {}, c.stored);
        writeHost(onC(c.stored.mid(3).replace(u'\\', u'/')), c.bytes);
        const QStringList before = registerRows();
        EXPECT_EQ(ElaboraRisposta(Day, 7), EsitoElaborazione::Rifiutata);
        EXPECT_EQ(boxes.shown, std::vector<Message>{c.shown});
        EXPECT_EQ(registerRows(), before);
        EXPECT_EQ(boxB(1), untouchedB());
        EXPECT_TRUE(wrong().isEmpty());
        // A refused answer leaves the register, the boxes and the copy's bytes exactly as they
        // were.
        EXPECT_EQ(bytes(onC(c.stored.mid(3).replace(u'\\', u'/'))), c.bytes) << "the copy stays as it is";
    }
}

TEST_F(Process, AStoredCopyTooLargeForAnAnswerIsRefusedUnread)
{
    answerW({positive(QStringLiteral("C1"), QStringLiteral("AB1234"), true)});
    QFile copy(onC(QStringLiteral("Corbix/Risposte Pervenute/20260115-7-W")));
    // One byte over MassimaRisposta, the largest copy taken as an answer. The copy is refused from
    // its size, before it is read.
    ASSERT_TRUE(copy.resize(MassimaRisposta + 1));
    const QStringList before = registerRows();
    startOn(1);
    frmAswerProcess f(w.get(), FlussoElencato(*w));
    f.show();
    clickAsUser(f.cmdStart);
    // After this refusal the window stays open.
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(boxes.shown, (std::vector<Message>{{QStringLiteral("Il file 'C:\\Corbix\\Risposte Pervenute\\20260115-7-W' "
                                                                 "è troppo grande per essere una risposta del servizio."),
                                                  QStringLiteral("Elaborazione risposta"), MsgIcon::Exclamation,
                                                  MsgButtons::OK, 1}}));
    EXPECT_EQ(registerRows(), before);
    EXPECT_EQ(boxB(1), untouchedB());
}

// Another program rewrites row 3 after the window has read it. Start then finds a different flow
// under the same date and number, and writes nothing.
TEST_F(Process, AFlowFiledAgainUnderItsNumberWhileTheNoticeIsShownIsNotProcessed)
{
    // The flow the list showed is deleted by another workstation and another
    // filed under its date and number (its stored answer stays): the answer
    // is not written into the other flow's declarations.
    answerW({positive(QStringLiteral("C1"), QStringLiteral("AB1234"), true)});
    startOn(1);
    frmAswerProcess f(w.get(), FlussoElencato(*w));
    f.show();
    ASSERT_EQ(testsupport::otherProcessWrites(
                  onC(QStringLiteral("Archivio.mdb")),
                  QStringLiteral("UPDATE Corbix SET CompostoDa = '9-15/01/2026-ZZ9999', Stato = 1 WHERE Posizione = 3")),
              0);
    const QStringList before = registerRows();
    clickAsUser(f.cmdStart);
    // The window closes and sets ElencoSuperato, so that its caller refreshes the list.
    EXPECT_FALSE(f.isVisible());
    EXPECT_TRUE(f.ElencoSuperato);
    EXPECT_EQ(boxes.shown, std::vector<Message>{::box(QStringLiteral("Il corbex selezionato non è più presente nel "
                                                                   "registro: l'elenco viene aggiornato."),
                                                    MsgIcon::Information)});
    EXPECT_EQ(registerRows(), before);
    EXPECT_EQ(boxB(1), untouchedB());
}

// Each type's answer is stored with the same body. H and P are refused with a message naming their
// kind. B and G are passed over without one.
TEST_F(Process, AnswersOfOtherKindsAreLeftAlone)
{
    struct Case {
        QChar type;
        EsitoElaborazione esito;
        std::vector<Message> shown;
    } cases[] = {
        {u'H', EsitoElaborazione::Rifiutata,
         {{QStringLiteral("La versione dell'applicazione non è in grado di elaborare la risposta ad un messaggio "
                          "relativo alle 'Dichiarazioni Intrastat'."),
           QStringLiteral("Corbix doganali"), MsgIcon::Information, MsgButtons::OK, 1}}},
        {u'P', EsitoElaborazione::Rifiutata,
         {{QStringLiteral("La versione dell'applicazione non è in grado di elaborare la risposta ad un messaggio "
                          "relativo al 'Manifersto doganale merci in arrivo'."),
           QStringLiteral("Corbix doganali"), MsgIcon::Information, MsgButtons::OK, 1}}},
        {u'B', EsitoElaborazione::NonElaborata, {}},
        {u'G', EsitoElaborazione::NonElaborata, {}},
    };
    for (const Case &c : cases) {
        boxes.shown.clear();
        db.execute(QStringLiteral("DELETE FROM Corbix WHERE Posizione = 4"));
        stored(c.type, {header(c.type, QStringLiteral("DICH01"), 4), QStringLiteral("1"),
                        positive(QStringLiteral("C1"), QStringLiteral("AB1234"), true), QStringLiteral("x")});
        EXPECT_EQ(ElaboraRisposta(Day, 7), c.esito);
        EXPECT_EQ(boxes.shown, c.shown);
        // Whatever the type, the flow's row keeps state 3 and no counts.
        EXPECT_EQ(flowRow(), QStringLiteral("3|2|<null>|DICH01|<null>|<null>|<null>"));
    }
    db.execute(QStringLiteral("DELETE FROM Corbix WHERE Posizione = 4"));
    // With no answer row at all there is nothing to process, and nothing is said.
    EXPECT_EQ(ElaboraRisposta(Day, 7), EsitoElaborazione::NonElaborata) << "no answer row";
    EXPECT_EQ(boxB(1), untouchedB());
}

TEST_F(Process, AFailureInTheMiddleLeavesTheDeclarationsAndTheRegisterAsTheyWere)
{
    // The trigger aborts any update of declaration 2's boxes. Declaration 1 is written first, so
    // its box B still reading "vecchio" afterwards shows that the whole run was undone.
    db.execute(QStringLiteral("CREATE TRIGGER guasto BEFORE UPDATE ON DettaglioBol WHEN OLD.Indice = 2 BEGIN "
                              "SELECT RAISE(ABORT, 'guasto'); END"));
    answerW({positive(QStringLiteral("C1"), QStringLiteral("AB1234"), true),
             positive(QStringLiteral("C1"), QStringLiteral("CD5678"), true)});
    // The run-time error comes as a single box, and the run reports Fallita.
    EXPECT_EQ(ElaboraRisposta(Day, 7), EsitoElaborazione::Fallita);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.startsWith(QStringLiteral("Errore di Run-time "))) << boxes.shown[0].text.toStdString();
    db.execute(QStringLiteral("DROP TRIGGER guasto"));
    EXPECT_EQ(boxB(1), untouchedB());
    EXPECT_EQ(flowRow(), QStringLiteral("3|2|<null>|DICH01|<null>|<null>|<null>"));
}

TEST_F(Process, ARegisterLockedBeyondTheDeadlineProcessesNothing)
{
    answerW({positive(QStringLiteral("C1"), QStringLiteral("AB1234"), true)});
    testsupport::OtherProgram other(onC(QStringLiteral("Archivio.mdb")));
    // BEGIN IMMEDIATE holds the write lock for the whole run, past the time the processing waits
    // for it.
    ASSERT_EQ(other.exec(QStringLiteral("BEGIN IMMEDIATE")), SQLITE_OK);
    EXPECT_EQ(ElaboraRisposta(Day, 7), EsitoElaborazione::Fallita);
    other.exec(QStringLiteral("ROLLBACK"));
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxB(1), untouchedB());
    EXPECT_EQ(flowRow(), QStringLiteral("3|2|<null>|DICH01|<null>|<null>|<null>"));
}

// A stored copy that lacks a line or a field the processing reads is not
// processed: nothing is written, the flow stays in state 3, and the user is
// told; the whole copy stored in its place is processed.
TEST_F(Process, AStoredAnswerThatLacksARecordWritesNothing)
{
    // The whole answer, three body lines, with the negative outcome followed by its error line.
    const QStringList whole{positive(QStringLiteral("C1"), QStringLiteral("AB1234"), true),
                            negative(QStringLiteral("C1"), QStringLiteral("CD5678")), errorLine(QStringLiteral("331"))};
    const struct {
        QStringList body;
        int count;
        QString fault;
    } cases[] = {
        {whole.mid(0, 2), 6, QStringLiteral("l'intestazione indica 6 righe, ma il file ne contiene 5")},
        {whole.mid(0, 2), 5, QStringLiteral("manca la riga di errore che segue la riga 5")},
        {{whole[0].left(40), whole[1], whole[2]}, 6, QStringLiteral("la riga 4 è troncata")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fault.toStdString());
        db.execute(QStringLiteral("DELETE FROM Corbix WHERE Posizione = 4"));
        answerW(c.body, c.count);
        boxes.shown.clear();
        // Each fault is found before anything is written: the flow stays waiting, and declaration
        // 2 keeps its state 2.
        EXPECT_EQ(ElaboraRisposta(Day, 7), EsitoElaborazione::Rifiutata);
        EXPECT_EQ(boxes.shown,
                  std::vector<Message>{info(QStringLiteral("La risposta memorizzata non può essere elaborata: ") + c.fault
                                            + QStringLiteral(". Nessun esito è stato registrato e il corbex resta in "
                                                             "attesa di elaborazione."))});
        EXPECT_EQ(flowRow(), QStringLiteral("3|2|<null>|DICH01|<null>|<null>|<null>"));
        EXPECT_EQ(boxB(1), untouchedB());
        EXPECT_EQ(wrong(), QStringList());
        EXPECT_EQ(stato1(2, DocDay), QVariant(2));
    }
    db.execute(QStringLiteral("DELETE FROM Corbix WHERE Posizione = 4"));
    // The same answer stored whole goes through, so the refusals came from what the copy lacked.
    answerW(whole);
    boxes.shown.clear();
    EXPECT_EQ(ElaboraRisposta(Day, 7), EsitoElaborazione::Elaborata);
    EXPECT_EQ(boxes.shown, std::vector<Message>{Done});
    EXPECT_EQ(flowRow(), QStringLiteral("5|2|<null>|DICH01|1|1|0"));
    EXPECT_NE(boxB(1), untouchedB());
    EXPECT_EQ(wrong(), QStringList{QStringLiteral("2 A331")});
}

TEST_F(Process, CountsBeyondAByteAreStoredAs255AndShownWhole)
{
    QStringList body;
    // 300 positive lines, more than a byte holds.
    for (int i = 0; i < 300; ++i)
        body << positive(QStringLiteral("C11"), QStringLiteral("AB1234"), false);
    answerW(body);
    startOn(1);
    frmAswerProcess f(w.get(), FlussoElencato(*w));
    f.show();
    clickAsUser(f.cmdStart);
    EXPECT_EQ(f.result(), QDialog::Accepted);
    // The stored count stops at 255.
    EXPECT_EQ(flowRow(), QStringLiteral("5|2|<null>|DICH01|255|0|0"));
    EXPECT_EQ(f.txtDocSuccess->text(), QStringLiteral("300")) << "the window shows the true count";
}

// ---------------------------------------------------------------- type A

TEST_F(Process, CheckLinesMarkTheFieldsOfTheFlowLineTheyName)
{
    // The archived flow: the envelope, then one line per article; the article
    // number is field 8 of layout C1 (the second value after the prefix).
    const QString prefix1 = at({{1, QStringLiteral("TC1")}, {15, QStringLiteral("AB1234")}}).leftJustified(22, u' ');
    const QString prefix2 = at({{1, QStringLiteral("TC1")}, {15, QStringLiteral("CD5678")}}).leftJustified(22, u' ');
    const QString prefix9 = at({{1, QStringLiteral("TC1")}, {15, QStringLiteral("ZZ9999")}}).leftJustified(22, u' ');
    writeHost(onC(QStringLiteral("Corbix/Corbix inviati/flusso")),
              file({QStringLiteral("BUSTA"), prefix1 + QStringLiteral("a\t1"), prefix9 + QStringLiteral("a\t1"),
                    prefix2 + QStringLiteral("b\t1")}));
    stored(u'A', {header(u'A', QStringLiteral("DICH01"), 7),
                  QStringLiteral("00003012 VALORE ERRATO - 34 CAMPO SCONOSCIUTO"),  // flow line 2: AB1234
                  QStringLiteral("00001XX SENZA NUMERO"),                          // the last line: CD5678
                  QStringLiteral("00004012 ERRATO"),                               // flow line 3: no declaration
                  QStringLiteral("00009012 ERRATO"),                               // beyond the flow
                  QStringLiteral("00000012 ERRATO"),                               // before the flow
                  QStringLiteral("      15/01/26")});
    // The date on the last line of the type A answer matches the flow's day, so the answer is
    // processed.
    EXPECT_EQ(ElaboraRisposta(Day, 7), EsitoElaborazione::Elaborata);
    EXPECT_EQ(boxes.shown, std::vector<Message>{Done});
    // A zero count, then 3 and 3, for the five check lines.
    EXPECT_EQ(flowRow(), QStringLiteral("5|2|<null>|DICH01|0|3|3"));
    EXPECT_EQ(wrong(), QStringList{QStringLiteral("1 A331")});
    EXPECT_EQ(stato1(1, DocDay), 0);
    EXPECT_EQ(stato1(2, DocDay), 2);
}

// ---------------------------------------------------------------- the window

TEST_F(Process, TheWindowOpensOnItsNoticeAndProcessesOnStart)
{
    answerW({positive(QStringLiteral("C11"), QStringLiteral("CD5678"), false)});
    startOn(1);
    frmAswerProcess f(w.get(), FlussoElencato(*w));
    f.show();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Elaborazione risposta"));
    EXPECT_EQ(f.Data, Day);
    EXPECT_EQ(f.Progressivo, 7);
    // Heights are outer heights; the window grows where its notice needs it.
    const int cornice = platform::AltezzaCornice(&f);
    // Before Start, the outer height is at least 2100 - 800 twips. The processing frame lies below
    // the window's bottom, out of sight, while the notice and both buttons lie inside it.
    EXPECT_GE(f.height() + cornice, platform::twips(2100 - 800));
    EXPECT_GT(f.fraDocProcess->y(), f.height());
    EXPECT_LT(f.lblNotify->geometry().bottom(), f.cmdStart->y());
    EXPECT_LT(f.cmdStart->geometry().bottom(), f.height());
    EXPECT_LT(f.cmdCancel->geometry().bottom(), f.height());

    // Start processes the answer and accepts the dialog. The window takes its full height, shows
    // the processing frame, and moves the buttons below its bottom.
    clickAsUser(f.cmdStart);
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_FALSE(f.isVisible());
    EXPECT_GE(f.height() + cornice, platform::twips(2100));
    EXPECT_LT(f.fraStats->geometry().bottom(), f.prbProcess->y());
    EXPECT_LT(f.prbProcess->geometry().bottom(), f.height());
    EXPECT_GT(f.cmdStart->y(), f.height());
    EXPECT_EQ(f.txtDocNumber->text(), QStringLiteral("2"));
    EXPECT_EQ(f.txtDocDate->text(), QStringLiteral("10/01/2026"));
    EXPECT_EQ(f.txtCustomReference->text(), QStringLiteral("CD56789"));
    EXPECT_EQ(f.txtDocSuccess->text(), QStringLiteral("1"));
    EXPECT_EQ(f.txtDocFailure->text(), QStringLiteral("0"));
    EXPECT_EQ(f.txtStrange->text(), QStringLiteral("0"));
}

// Runs fai at each paint of a widget, for as long as it lives.
class AllaPittura : public QObject {
public:
    // Installs itself as the widget's event filter, so fai runs before each paint reaches the
    // widget. The widget must outlive this object, because the destructor removes the filter from
    // it.
    AllaPittura(QWidget *widget, std::function<void()> fai) : widget_(widget), fai_(std::move(fai))
    {
        widget_->installEventFilter(this);
    }
    ~AllaPittura() override { widget_->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            fai_();
        // Returning false lets every paint through.
        return false;
    }

private:
    QWidget *widget_;
    std::function<void()> fai_;
};

// The write to the disk is the run's last long stretch: it begins with a
// paint of the final counts, and the bar is shown full as soon as it is
// over, not before, and before the message that says so. The register's row
// is held from the start, so the archive's file tells what is stored.
TEST_F(Process, TheWriteToTheDiskIsPaintedAsItBeginsAndAsItEnds)
{
    answerW({positive(QStringLiteral("C11"), QStringLiteral("CD5678"), false),
             negative(QStringLiteral("C1"), QStringLiteral("AB1234")), errorLine(QStringLiteral("331"))});
    startOn(1);
    frmAswerProcess f(w.get(), FlussoElencato(*w));
    f.show();
    // The archive file's bytes as they are on disk, or empty if the file cannot be opened.
    const auto archivio = [&] {
        QFile file(onC(QStringLiteral("Archivio.mdb")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // The bytes before the run, to compare with the bytes seen when the final counts are painted.
    const QByteArray prima = archivio();
    // The archive's bytes at the first paint of the counts that shows them
    // final.
    std::optional<QByteArray> alDisegno;
    // Catches only the first paint that shows both final counts, 1 and 1.
    const AllaPittura conteggi(f.txtDocFailure, [&] {
        if (!alDisegno && f.txtDocSuccess->text() == QStringLiteral("1") && f.txtDocFailure->text() == QStringLiteral("1"))
            alDisegno = archivio();
    });
    std::vector<int> valori;  // the bar's value at each of its paints
    // Every paint of the bar adds its value, so the test can tell when it was first painted full.
    const AllaPittura barra(f.prbProcess, [&] { valori.push_back(f.prbProcess->value()); });
    QStringList registro;
    std::vector<int> pittureAlMessaggio;
    // While the closing box is shown, the test records the bar's paints so far and reads row 3
    // from a separate connection.
    boxes.whileShown = [&](const Message &) {
        pittureAlMessaggio = valori;
        testsupport::OtherProgram altro(onC(QStringLiteral("Archivio.mdb")));
        altro.exec(QStringLiteral("SELECT Stato, OK, KO FROM Corbix WHERE Progressivo = 7 AND Posizione = 3"));
        registro = altro.lastRows;
    };
    clickAsUser(f.cmdStart);
    EXPECT_EQ(boxes.shown, std::vector<Message>{Done});
    ASSERT_TRUE(alDisegno) << "the final counts were never painted";
    // When the final counts were first painted, the file still held its bytes from before the run.
    // The paint came before the write.
    EXPECT_TRUE(*alDisegno == prima) << "the final counts painted only once stored";
    EXPECT_EQ(registro, QStringList{QStringLiteral("5|1|1")}) << "another program reads the outcome stored";
    ASSERT_FALSE(pittureAlMessaggio.empty());
    EXPECT_EQ(pittureAlMessaggio.back(), f.prbProcess->maximum());
    // Every paint before the last one shows the bar below its maximum.
    for (std::size_t i = 0; i + 1 < pittureAlMessaggio.size(); ++i)
        EXPECT_LT(pittureAlMessaggio[i], f.prbProcess->maximum()) << "painted full before it was stored";
}

TEST_F(Process, TheWindowStaysWithoutButtonsAfterAnAnswerItDoesNotProcess)
{
    // A type H answer, which is refused. The window stays open, its buttons still moved below its
    // bottom, and its counts stay at 0.
    stored(u'H', {header(u'H', QStringLiteral("DICH01"), 3)});
    startOn(1);
    frmAswerProcess f(w.get(), FlussoElencato(*w));
    f.show();
    clickAsUser(f.cmdStart);
    EXPECT_TRUE(f.isVisible());
    EXPECT_GT(f.cmdStart->y(), f.height());
    EXPECT_GT(f.cmdCancel->y(), f.height());
    EXPECT_EQ(f.txtDocSuccess->text(), QStringLiteral("0"));
}

TEST_F(Process, TheMainWindowsProcessingCommandRefillsTheList)
{
    answerW({positive(QStringLiteral("C11"), QStringLiteral("CD5678"), false)});
    // The processing window is registered with a factory of the test's own, which the guard puts
    // in place for the test.
    uimain::RegisteredWindowFactory windows;
    RegistraElaborazione(windows);
    uimain::ScopedWindowFactory guard(windows);
    startOn(1);
    bool acted = false;
    // Queued on the main window's event loop, the timer fires once the processing window is open.
    // It finds that window and presses Start.
    QTimer::singleShot(0, w.get(), [&] {
        auto *f = w->findChild<frmAswerProcess *>();
        ASSERT_NE(f, nullptr);
        clickAsUser(f->cmdStart);
        acted = true;
    });
    // A right click on the flow's row fills the context menu. Its visible "E&labora risposta"
    // entry is the command under test.
    rightClick(rowCentre(1));
    QAction *elabora = nullptr;
    for (QAction *a : w->Opzioni)
        if (a->isVisible() && a->text() == QStringLiteral("E&labora risposta"))
            elabora = a;
    ASSERT_NE(elabora, nullptr) << contextItems().join(u',').toStdString();
    elabora->trigger();
    EXPECT_TRUE(acted);
    // After processing, the list is filled again and shows the flow with the icon of state 5.
    EXPECT_EQ(listRows(), QStringList{QStringLiteral("15/01/26 7 ") + flowengine::IconaStato(5, 2)});
}
