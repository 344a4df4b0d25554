/*
 * Runs one command of the command line program and turns its outcome into an exit status. run()
 * settles the profile, parses and checks the arguments, sends toasts to stderr, loads the key,
 * starts the application core and awaits the chosen command; whatever is thrown from loading the
 * key onwards is printed and given a status in one place. The download, upload and update commands
 * insist on a signed-in user, while the status and shift commands read the local database without
 * one. Results go to stdout and errors to stderr, so that a script can read the two apart.
 */
#include "Commands.h"

#include "Terminal.h"
#include "api/ApiRestClient.h"
#include "db/CurrentSession.h"
#include "db/OpenDatabase.h"
#include "db/SaleJournal.h"
#include "db/Shifts.h"
#include "foundation/Connectivity.h"
#include "foundation/Diagnostics.h"
#include "foundation/Engine.h"
#include "foundation/Error.h"
#include "foundation/JsonRead.h"
#include "foundation/Profile.h"
#include "foundation/SecretProtector.h"
#include "foundation/Toast.h"
#include "i18n/Messages.h"
#include "pos/Money.h"
#include "session/LoginBloc.h"
#include "session/ServerSetup.h"
#include "session/UtilHelper.h"
#include "startup/Startup.h"
#include "sync/SyncClass.h"
#include "sync/SyncProcessEvent.h"
#include "sync/UploadBloc.h"

#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>

#include <cstdio>

namespace zeltra::cli {

namespace {

// Goes to stdout for --help and to stderr after a usage error. The exit statuses at its end have
// to agree with the values of Ok, Failed, Usage and SignInAgain, which the commands return.
const char* kUsage =
    "usage: zeltra-sync [--profile DIR] COMMAND [OPTIONS]\n"
    "\n"
    "Commands:\n"
    "  server [URL [--identity URL]]       show the servers, or check and store the ERP\n"
    "                                      server's address (and the identity server's\n"
    "                                      where it differs)\n"
    "  login --email E [--password-stdin]  sign in; the password is asked without echo,\n"
    "                                      or read from the first line of standard input\n"
    "  download                            download the master data of every store\n"
    "  upload                              send the rows changed locally\n"
    "  fetch-updates                       apply the changes the server queued\n"
    "  status [--json]                     rows per table, rows waiting for upload, user, store\n"
    "  logout [--discard]                  upload what waits, deregister this device and empty\n"
    "                                      the database; refused while changes still wait for\n"
    "                                      upload, unless --discard drops them\n"
    "  shift x --point-of-sale N [--json]  the X report of the shift open on point of sale N\n"
    "  shift list --point-of-sale N [--json]\n"
    "                                      the Z reports of point of sale N, newest first\n"
    "  shift z --point-of-sale N --number K [--json]\n"
    "                                      the Z report number K of point of sale N\n"
    "\n"
    "Options:\n"
    "  --profile DIR   keep zeltra.ini, the database and the key file in DIR\n"
    "  --verbose       write diagnostic lines on stderr\n"
    "  --help          show this text\n"
    "  --version       show the version\n"
    "\n"
    "Exit status: 0 success, 1 failure (the error on stderr), 2 bad usage,\n"
    "3 the sign-in has expired and could not be renewed: run `login` again.\n";

// Converts to the locale's 8-bit encoding and flushes at once, so the line is out before the
// command goes on to a long wait.
void err(const QString& text) {
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}
void out(const QString& text) {
    std::fprintf(stdout, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stdout);
}

// --verbose was given.
bool& verbose() {
    // Set by run() once the options are parsed and read by login(); false until then.
    static bool on = false;
    return on;
}

// Returns the status along with printing, so that a caller can report the problem and leave in one
// statement.
int usage(const QString& problem) {
    err(QStringLiteral("zeltra-sync: %1").arg(problem));
    std::fputs(kUsage, stderr);
    return Usage;
}

// The status of a failed command: a sign-in the server refused and that could
// not be renewed has its own.
int failed() {
    return SessionRenewal::signInNeeded() ? SignInAgain : Failed;
}

// Both the context's user id and the user's row have to be there. They can disagree: a row may
// remain while the context has no user, a case that status() and logout() treat separately.
bool signedIn() {
    return Engine::get<IUserContext>()->userId() > 0 && currentUser().UserId != 0;
}

// The address is taken by value because a coroutine keeps its parameters in its own frame; a
// reference could outlive the caller's string during a wait. The same holds for server().
QCoro::Task<int> login(QString email, bool passwordStdin) {
    if (email.isEmpty()) co_return usage(QStringLiteral("login needs --email"));
    // An option where the address belongs ("--email --help") is a slip.
    if (email.startsWith(QLatin1Char('-')))
        co_return usage(QStringLiteral("--email needs an address, not %1").arg(email));
    // Asked only after the address has passed its checks, so a usage mistake is reported before
    // anything is typed or read from standard input.
    const QString password =
        passwordStdin ? readLineFromStdin() : readPasswordNoEcho(QStringLiteral("Password: "));

    LoginBloc bloc;
    // The sign-in screen's progress texts are diagnostics here; what went
    // wrong is always written.
    QObject::connect(&bloc, &LoginBloc::snackBar, [](const QString& text, int) {
        // The signal hands over finished wording and no message key, so a progress text is
        // recognised by comparing it with the same catalogue entries. A text other than these
        // three counts as a problem and is printed without --verbose too.
        const bool progress = text == Messages::text("signInWait") ||
                              text == Messages::text("signInSucceeded") ||
                              text == Messages::text("signInFinished");
        if (verbose() || !progress) err(text);
    });
    bloc.changeUserName(email);
    bloc.changePassword(password);
    // Each command is a process of its own: the sign-in is kept for the next.
    bloc.changeRememberMe(true);
    if (!co_await bloc.login()) {
        err(QStringLiteral("zeltra-sync: sign-in failed"));
        co_return Failed;
    }
    out(QStringLiteral("Signed in as %1 <%2>, store %3.")
            .arg(currentUser().Name, currentUser().Email)
            .arg(currentUser().StoreId));
    co_return Ok;
}

QCoro::Task<int> download() {
    if (!signedIn()) {
        err(QStringLiteral(
            "zeltra-sync: nobody is signed in; run `zeltra-sync login --email E` first"));
        co_return Failed;
    }
    auto events = sortedByOrder(Engine::all<ISyncProcessEvent>());
    // This command runs only the first event in the sort order. The cast gives access to its row
    // and page counters; for an event of another type downloader is null and the counts read 0,
    // while the download itself still runs.
    auto downloader = std::dynamic_pointer_cast<SyncProcessEvent>(events.front());
    auto progress = std::make_shared<ProgressMap>();
    ProgressLine line(QStringLiteral("download"));
    // The total that the finished steps are measured against. Nothing ties it to the entries of
    // the progress map, so a change in the number of download steps has to be carried over here.
    constexpr int kSteps = 13;
    BlocState last;
    // The step as the catalogue words it; while products are fetched, the
    // pages written so far.
    auto draw = [&] {
        int done = 0;
        for (const auto& e : progress->entries()) done += e.done ? 1 : 0;
        // When no step is current, the last entry's key keeps the line on the step before; only
        // with no entry at all does it say that the download is starting.
        QString key = progress->current();
        if (key.isEmpty() && !progress->entries().empty()) key = progress->entries().back().key;
        const QString step =
            key.isEmpty() ? Messages::text("downloadStarting") : Messages::progressText(key);
        const std::int64_t pages = downloader ? downloader->productPagesWritten() : 0;
        const QString detail = key == QLatin1String("erp.productsDownloaded") && pages > 0
                                   ? QStringLiteral("%1 pages").arg(pages)
                                   : QString();
        line.update(step, downloader ? downloader->rowsWritten() : 0, done, kSteps, detail);
    };
    // Redraws four times a second while process() is awaited, since the row and page counts can
    // grow between two state changes.
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, draw);
    ticker.start(250);
    // The outcome is taken from the last state handed to the callback. Partial successes are drawn
    // at once instead of waiting up to 250 ms for the next tick.
    co_await events.front()->process(
        [&](const BlocState& s) {
            last = s;
            if (s.isPartialSuccess()) draw();
        },
        progress);
    ticker.stop();
    if (last.isFailure()) {
        line.finish(QStringLiteral("download failed"));
        err(QStringLiteral("zeltra-sync: %1").arg(last.failureText()));
        // failed() rather than Failed, so that a sign-in that could not be renewed during the
        // download ends with its own status.
        co_return failed();
    }
    line.finish(QStringLiteral("download finished: %1 rows, %2 pages of products")
                    .arg(downloader ? downloader->rowsWritten() : 0)
                    .arg(downloader ? downloader->productPagesWritten() : 0));
    co_return Ok;
}

QCoro::Task<int> upload() {
    if (!signedIn()) {
        err(QStringLiteral("zeltra-sync: nobody is signed in"));
        co_return Failed;
    }
    UploadBloc bloc;
    ProgressLine line(QStringLiteral("upload"));
    constexpr int kSteps = 4;  // base objects, products, points of sale, invoices
    int step = 0;
    // step++ passes the value before counting, so the first loading state draws 0 of 4 and the
    // second 1 of 4: the steps behind, not the one just begun.
    auto sub = bloc.stateStream().listen([&](const BlocState& s) {
        if (s.isLoading())
            line.update(QStringLiteral("sending"), bloc.tally().accepted, step++, kSteps);
    });
    co_await bloc.uploadData();
    const BlocState last = bloc.state();
    const UploadTally& tally = bloc.tally();
    if (last.isFailure()) {
        // A refusal is a failure too: the refused rows still wait.
        line.finish(QStringLiteral("upload failed: %1 accepted, %2 not accepted")
                        .arg(tally.accepted)
                        .arg(tally.refused));
        err(QStringLiteral("zeltra-sync: %1").arg(last.failureText()));
        co_return failed();
    }
    line.finish(QStringLiteral("upload finished: %1 accepted").arg(tally.accepted));
    // Rows edited during the upload do not make it a failure: the status stays Ok and the notice
    // goes to stderr.
    if (tally.changedMeanwhile > 0)
        err(QStringLiteral("upload: %1 changed while being sent; they wait for the next upload")
                .arg(tally.changedMeanwhile));
    co_return Ok;
}

QCoro::Task<int> fetchUpdates() {
    if (!signedIn()) {
        err(QStringLiteral("zeltra-sync: nobody is signed in"));
        co_return Failed;
    }
    // Errors are not caught here; an exception passes to run(), which prints it and picks the
    // status.
    const auto result = co_await SyncClass::processNotifications();
    out(QStringLiteral("Applied %1 change notifications in %2 batches.")
            .arg(result.notifications)
            .arg(result.batches));
    co_return Ok;
}

// Gathers tables, pending rows and sales into JSON values first and prints both forms from them,
// so text and --json show the same figures. No sign-in is required, and its absence is part of the
// answer.
int status(bool asJson) {
    auto& db = OpenDatabase::get();
    JsonObject tables;
    // Table names cannot be bound as SQL parameters, so the quoted name from the schema is put
    // into the statement, one count per table.
    for (const auto* table : schemaTables())
        tables.append(table->name,
                      static_cast<std::int64_t>(db.connection().queryInt(
                          QStringLiteral("SELECT COUNT(*) FROM %1").arg(table->quotedName()))));
    const PendingUploads waiting = db.pendingUploads();
    JsonObject pending{{"BaseObject", waiting.baseObjects},
                       {"Product", waiting.products},
                       {"PointOfSale", waiting.pointsOfSale},
                       {"PointOfSaleInvoice", waiting.invoices}};
    // Each sale kept here: waiting to be sent, or refused by the server.
    JsonArray sales;
    for (const auto& sale : SaleJournal(db).waiting())
        sales.emplace_back(JsonObject{{"clientSideGuid", sale.clientSideGuid},
                                      {"savedAtUtc", sale.savedAtUtc},
                                      {"total", sale.total},
                                      {"currencyId", sale.currencyId},
                                      {"refused", sale.refused},
                                      {"reason", sale.reason}});
    const User& u = currentUser();
    const bool in = signedIn();
    JsonObject user{{"signedIn", in},
                    {"userId", u.UserId},
                    {"name", u.Name},
                    {"email", u.Email},
                    {"storeId", Engine::get<IStoreContext>()->storeId()},
                    {"entityId", Engine::get<IStoreContext>()->entityId()}};
    if (asJson) {
        out(QString::fromUtf8(
            JsonValue(JsonObject{{"user", user},
                                 {"tables", tables},
                                 {"pendingUpload", pending},
                                 {"sales", sales}})
                .serialize()));
        return Ok;
    }
    // Three cases: signed in, a user's row without a usable sign-in, and no user's row at all
    // (UserId 0).
    out(in ? QStringLiteral("Signed in: %1 <%2> (user %3), store %4")
                 .arg(u.Name, u.Email)
                 .arg(u.UserId)
                 .arg(Engine::get<IStoreContext>()->storeId())
           : u.UserId != 0
               // The row of a user whose sign-in was refused or cannot be read.
               ? QStringLiteral("Not signed in: the sign-in of %1 has expired or cannot be "
                                "read; sign in again.")
                     .arg(u.Email)
               : QStringLiteral("Nobody is signed in."));
    out(QStringLiteral("Database: %1").arg(db.path()));
    out(QStringLiteral("Rows per table:"));
    // The width of -28 pads the name on the right, so that the counts start in one column.
    for (const auto& [name, n] : tables)
        out(QStringLiteral("  %1 %2").arg(name, -28).arg(n.toInteger()));
    out(QStringLiteral("Rows waiting for upload:"));
    for (const auto& [name, n] : pending)
        out(QStringLiteral("  %1 %2").arg(name, -28).arg(n.toInteger()));
    if (!sales.empty()) {
        out(QStringLiteral("Sales kept on this machine:"));
        for (const auto& v : sales) {
            // The lookups below are used without a test because each sale object was built above
            // with all of these keys; a key renamed there has to be renamed here too.
            const JsonObject& sale = v.toObject();
            const QString saved = sale.find(QStringLiteral("savedAtUtc"))->toString();
            const QString reason = sale.find(QStringLiteral("reason"))->toString();
            // A sale without a saved time gets a placeholder, so the columns stay in place. The
            // total has two decimals: 1234.5 is written as 1234.50.
            out(QStringLiteral("  %1  %2  %3  %4")
                    .arg(sale.find(QStringLiteral("clientSideGuid"))->toString(),
                         saved.isEmpty() ? QStringLiteral("(time not known)") : saved,
                         QString::number(sale.find(QStringLiteral("total"))->toDouble(), 'f', 2),
                         sale.find(QStringLiteral("refused"))->toBool()
                             ? QStringLiteral("refused: ") + reason
                             : QStringLiteral("waiting")));
        }
    }
    return Ok;
}

// ---------------------------------------------------------------- shift

// The figures of one currency, each amount as the store's currency record
// writes it.
void printFigures(const CurrencyFigures& f, const CurrencyFormat& c) {
    // Amounts are whole numbers of minor units, and the currency's format decides how they are
    // written.
    auto m = [&](std::int64_t minor) { return minorText(minor, c); };
    auto row = [](const QString& label, const QString& value) {
        out(QStringLiteral("    %1 %2").arg(label, -30).arg(value));
    };
    // A format without a code is headed by the currency's id, for example "currency 7".
    out(QStringLiteral("  %1").arg(c.code.isEmpty() ? QStringLiteral("currency %1").arg(f.currencyId)
                                                    : c.code));
    row(QStringLiteral("opening float"), m(f.floatMinor));
    row(QStringLiteral("cash sales (%1)").arg(f.cashCount), m(f.cashMinor));
    row(QStringLiteral("debit sales (%1)").arg(f.debitCount), m(f.debitMinor));
    row(QStringLiteral("  of which paid in cash"), m(f.debitCashInMinor));
    // One line for each payment method, labelled with the method's own value when it has no name,
    // and its fees below it, even when they are 0.
    for (const auto& method : f.methods) {
        row(QStringLiteral("%1 (%2)").arg(method.name.isEmpty() ? method.method : method.name)
                .arg(method.count),
            m(method.amountMinor));
        row(QStringLiteral("  fees"), m(method.feesMinor));
    }
    row(QStringLiteral("expected in the drawer"), m(f.expectedCashMinor));
    // Tests whether a count was entered, not how much was counted: a drawer counted as 0 still
    // gets its lines, while one not yet counted shows no difference.
    if (f.countedMinor) {
        row(QStringLiteral("counted"), m(*f.countedMinor));
        row(QStringLiteral("difference"), m(f.differenceMinor));
        if (!f.note.isEmpty()) row(QStringLiteral("note"), f.note);
    }
    row(QStringLiteral("sales"), QString::number(f.salesCount));
    row(QStringLiteral("waiting to be sent (%1)").arg(f.pendingCount), m(f.pendingMinor));
    row(QStringLiteral("refused (%1)").arg(f.refusedCount), m(f.refusedMinor));
}

// Prints the part that X and Z reports share; the caller writes the heading first. The currency
// records are read once for the shift's store and then searched for each currency and each
// unsettled sale.
void printReport(MyAppDatabase& db, const ShiftReport& r) {
    const auto records = db.storeCurrencyMappingDao().findAllCurrencies(r.shift.storeId);
    out(QStringLiteral("Opened %1 by %2 (user %3)")
            .arg(r.shift.openedAtUtc, r.shift.employeeName)
            .arg(r.shift.employeeUserId));
    for (const auto& f : r.currencies) printFigures(f, CurrencyFormat::find(records, f.currencyId));
    if (!r.unsettled.empty()) {
        out(QStringLiteral("Sales the server has not taken:"));
        for (const auto& u : r.unsettled)
            out(QStringLiteral("  %1  %2  %3  %4")
                    .arg(u.clientSideGuid, u.savedAtUtc,
                         minorText(u.totalMinor, CurrencyFormat::find(records, u.currencyId)),
                         u.refused ? QStringLiteral("refused: ") + u.reason
                                   : QStringLiteral("waiting")));
    }
}

void printZ(MyAppDatabase& db, const ZReport& z) {
    out(QStringLiteral("Z %1, point of sale %2, closed %3 by %4 (user %5)")
            .arg(z.number)
            .arg(z.pointOfSaleId)
            .arg(z.closedAtUtc, z.closedByName)
            .arg(z.closedByUserId));
    printReport(db, z.report);
}

// The compact form keeps the object on a single line of output.
QString jsonText(const QJsonObject& o) {
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// Answers from the local database without waiting. The point of sale is checked before the word,
// so an unknown word without --point-of-sale is told about the missing option first.
int shift(const QString& what, const QString& pointOfSale, const QString& number, bool asJson) {
    bool ok = false;
    const std::int64_t pos = pointOfSale.toLongLong(&ok);
    // An empty, non-numeric, zero or negative value gets the same usage error.
    if (!ok || pos <= 0) return usage(QStringLiteral("shift needs --point-of-sale N"));
    auto& db = OpenDatabase::get();
    Shifts shifts(db);
    if (what == QLatin1String("x")) {
        const auto open = shifts.openShift(pos);
        if (!open) {
            err(QStringLiteral("zeltra-sync: no shift is open on point of sale %1").arg(pos));
            return Failed;
        }
        const ShiftReport r = shifts.report(open->id);
        if (asJson) {
            // An open shift has no number and no closing yet. The ZReport only carries the figures
            // to toJson(), and the keys that describe a closing are taken out again, so the rest
            // of the object has the shape of a Z report.
            ZReport x;
            x.pointOfSaleId = pos;
            x.report = r;
            QJsonObject o = x.toJson();
            for (const char* key : {"number", "closedAt", "closedBy", "closedByName"}) o.remove(QLatin1String(key));
            out(jsonText(o));
        } else {
            out(QStringLiteral("X report, point of sale %1, shift %2").arg(pos).arg(r.shift.id));
            printReport(db, r);
        }
        return Ok;
    }
    if (what == QLatin1String("list")) {
        const auto all = shifts.zReports(pos);
        // With no Z report, --json prints an empty array and the text form a sentence; both end
        // with Ok.
        if (asJson) {
            QJsonArray list;
            for (const auto& z : all) list.append(z.toJson());
            out(QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact)));
            return Ok;
        }
        if (all.empty()) out(QStringLiteral("No Z report on point of sale %1.").arg(pos));
        for (const auto& z : all) {
            // Only currencies that do not balance are collected: of two with differences 0 and
            // -250 minor units, just the second is named.
            QStringList differences;
            // Read anew for each report, because the store comes from that report's own shift.
            const auto records = db.storeCurrencyMappingDao().findAllCurrencies(z.report.shift.storeId);
            for (const auto& f : z.report.currencies)
                if (f.differenceMinor != 0)
                    differences << minorText(f.differenceMinor, CurrencyFormat::find(records, f.currencyId));
            out(QStringLiteral("Z %1  %2 - %3  %4  %5")
                    .arg(z.number)
                    .arg(z.report.shift.openedAtUtc, z.closedAtUtc, z.closedByName,
                         differences.isEmpty() ? QStringLiteral("no difference")
                                               : QStringLiteral("difference ") + differences.join(", ")));
        }
        return Ok;
    }
    if (what == QLatin1String("z")) {
        const std::int64_t n = number.toLongLong(&ok);
        // A malformed number is a usage error (status 2), whereas a valid one without a report is
        // a failure (status 1).
        if (!ok || n <= 0) return usage(QStringLiteral("shift z needs --number K"));
        const auto z = shifts.zReport(pos, n);
        if (!z) {
            err(QStringLiteral("zeltra-sync: point of sale %1 has no Z report %2").arg(pos).arg(n));
            return Failed;
        }
        if (asJson)
            out(jsonText(z->toJson()));
        else
            printZ(db, *z);
        return Ok;
    }
    return usage(QStringLiteral("shift takes x, list or z, not %1").arg(what));
}

// ---------------------------------------------------------------- server

// Without an address: the servers of the settings. With one: checked, then stored.
QCoro::Task<int> server(QString erp, QString identity, bool identityGiven) {
    if (erp.isEmpty()) {
        // An identity address alone would otherwise fall into the branch that shows the settings
        // and be silently ignored.
        if (identityGiven) co_return usage(QStringLiteral("--identity needs the ERP address too"));
        const AppSettings settings = AppSettings::load();
        out(QStringLiteral("erp: %1").arg(settings.erpBaseUrl));
        out(QStringLiteral("identity: %1").arg(settings.identityBaseUrl));
        if (!ServerSetup::configured())
            out(QStringLiteral("(the defaults: no server stored in %1)")
                    .arg(Profile::current().settingsFile()));
        co_return Ok;
    }
    // If the check throws, the error goes to run() and the lines below, which announce the stored
    // address, are not reached.
    co_await ServerSetup::checkAndStore(erp, identity);
    // Read back, so that the output shows what the settings now hold rather than what was typed.
    const AppSettings settings = AppSettings::load();
    out(Messages::text("serverSaved").arg(settings.erpBaseUrl));
    if (settings.identityBaseUrl != settings.erpBaseUrl)
        out(QStringLiteral("identity: %1").arg(settings.identityBaseUrl));
    co_return Ok;
}

QCoro::Task<int> logout(bool discard) {
    // A user's row whose sign-in expired or cannot be read can still be
    // signed out: the local data is emptied even though the device cannot
    // be deregistered without a session.
    if (!signedIn() && currentUser().UserId == 0) {
        err(QStringLiteral("zeltra-sync: nobody is signed in"));
        co_return Failed;
    }
    const bool signedOut = co_await UtilHelper::logout(discard);
    if (!signedOut) {
        // The reason was said on stderr by the refusing step.
        err(QStringLiteral("zeltra-sync: sign-out refused"));
        // A refusal may stem from a sign-in that could not be renewed, so failed() chooses between
        // the two statuses.
        co_return failed();
    }
    out(QStringLiteral("Signed out; the local data was deleted."));
    co_return Ok;
}

}  // namespace

QCoro::Task<int> run(QStringList args) {
    // Comes before the parser, which does not know --profile and would reject it, and before
    // anything that reads the settings or the database.
    try {
        Profile::initFromArguments(args);
    } catch (const std::exception& e) {
        co_return usage(errorText(e));
    }
    QCommandLineParser parser;
    // Makes -verbose mean --verbose; by default Qt would read it as a row of one-letter options.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption verboseOption(QStringLiteral("verbose"));
    const QCommandLineOption help(QStringList{QStringLiteral("help"), QStringLiteral("h")});
    const QCommandLineOption version(QStringLiteral("version"));
    const QCommandLineOption email(QStringLiteral("email"), QString(), QStringLiteral("e-mail"));
    const QCommandLineOption passwordStdin(QStringLiteral("password-stdin"));
    // Declared only to be refused below with an explanation, where the parser would merely call it
    // unknown.
    const QCommandLineOption password(QStringLiteral("password"), QString(),
                                      QStringLiteral("password"));
    const QCommandLineOption json(QStringLiteral("json"));
    const QCommandLineOption discard(QStringLiteral("discard"));
    const QCommandLineOption pointOfSale(QStringLiteral("point-of-sale"), QString(),
                                         QStringLiteral("id"));
    const QCommandLineOption number(QStringLiteral("number"), QString(), QStringLiteral("number"));
    const QCommandLineOption identity(QStringLiteral("identity"), QString(), QStringLiteral("URL"));
    parser.addOptions({verboseOption, help, version, email, passwordStdin, password, json, discard,
                       pointOfSale, number, identity});
    parser.addPositionalArgument(QStringLiteral("command"), QString());
    // parse() leaves errors to the caller, where process() would end the program itself with its
    // own status. It skips the first entry as the program's name, hence the one put in front.
    if (!parser.parse(QStringList{QStringLiteral("zeltra-sync")} + args))
        co_return usage(parser.errorText());
    // Diagnostic lines only with --verbose (or QT_LOGGING_RULES).
    verbose() = parser.isSet(verboseOption);
    setDiagnostics(verbose());
    // Help and version are answered before the command is looked at, so they work without one and
    // beside a misplaced option.
    if (parser.isSet(help)) {
        std::fputs(kUsage, stdout);
        co_return Ok;
    }
    if (parser.isSet(version)) {
        out(QStringLiteral("zeltra-sync %1").arg(QStringLiteral(ZELTRA_VERSION)));
        co_return Ok;
    }
    if (parser.isSet(password))
        co_return usage(QStringLiteral("the password is never taken from the command line; "
                                       "type it at the prompt or use --password-stdin"));
    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty()) co_return usage(QStringLiteral("no command given"));
    const QString command = positional.front();
    // `shift` takes a word after it (x, list, z) and `server` an address;
    // every other command stands alone.
    const int words =
        command == QLatin1String("shift") || command == QLatin1String("server") ? 2 : 1;
    // `status upload` has two words where one is allowed and is refused. `shift` alone passes here
    // and is caught further down.
    if (positional.size() > words)
        co_return usage(QStringLiteral("one command at a time: %1").arg(positional.join(' ')));
    const QStringList known = {"server", "login",  "download", "upload",
                               "fetch-updates", "status", "logout", "shift"};
    if (!known.contains(command))
        co_return usage(QStringLiteral("unknown command: %1").arg(command));
    if (command == QLatin1String("shift") && positional.size() < 2)
        co_return usage(QStringLiteral("shift needs x, list or z"));
    // Each option belongs to its commands.
    const std::pair<const QCommandLineOption*, QStringList> owners[] = {
        {&email, {"login"}},     {&passwordStdin, {"login"}}, {&json, {"status", "shift"}},
        {&discard, {"logout"}},  {&pointOfSale, {"shift"}},   {&number, {"shift"}},
        {&identity, {"server"}}};
    // `upload --json` is refused as an unknown option for upload instead of being ignored.
    // --verbose has no owner in the table and goes with every command.
    for (const auto& [option, owner] : owners)
        if (parser.isSet(*option) && !owner.contains(command))
            co_return usage(QStringLiteral("unknown option for %1: --%2")
                                .arg(command, option->names().front()));

    // Toasts of the core objects become lines on stderr.
    QObject::connect(&ToastBus::instance(), &ToastBus::toastRequested,
                     [](int kind, const QString& text) {
                         // kind is the index, so the names have to stand in the order of the toast
                         // kinds and cover each of them; kind 1 gives "warning: ...".
                         static const char* names[] = {"done", "warning", "error"};
                         err(QStringLiteral("%1: %2").arg(QLatin1String(names[kind]), text));
                     });
    try {
        // A key that cannot be loaded ends the command here, whereas the window program logs the
        // error and goes on.
        SecretProtector::instance().loadKey();
        // Each command is one explicit step: no upload starts behind it.
        startApplicationCore({.welcomeToast = false, .hub = false, .uploadOnReconnect = false});
        // Handled ahead of UtilHelper::initialize(), so that an error there cannot keep the
        // server's address from being shown or changed.
        if (command == QLatin1String("server"))
            co_return co_await server(positional.value(1), parser.value(identity),
                                      parser.isSet(identity));
        co_await UtilHelper::initialize();
        if (command == QLatin1String("login"))
            co_return co_await login(parser.value(email), parser.isSet(passwordStdin));
        // Each task is awaited inside this try block, so that what a command throws arrives at the
        // catch below.
        if (command == QLatin1String("download")) co_return co_await download();
        if (command == QLatin1String("upload")) co_return co_await upload();
        if (command == QLatin1String("fetch-updates")) co_return co_await fetchUpdates();
        if (command == QLatin1String("status")) co_return status(parser.isSet(json));
        if (command == QLatin1String("shift"))
            co_return shift(positional.at(1), parser.value(pointOfSale), parser.value(number),
                            parser.isSet(json));
        // Reached only by logout, since the list of known commands lets no other name through to
        // here. A command added to that list without a branch above would end up here and sign the
        // user out.
        co_return co_await logout(parser.isSet(discard));
    } catch (const std::exception& e) {
        err(QStringLiteral("zeltra-sync: %1").arg(errorText(e)));
        co_return failed();
    }
}

}  // namespace zeltra::cli
