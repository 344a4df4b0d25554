// zeltra-sandbox: a local identity server, ERP server and hub with demo data and
// fault injection, on one address.
#include "Certificates.h"
#include "Sandbox.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QSslCertificate>
#include <QSslKey>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <cstdio>

// Reads the options, prepares TLS if asked, builds the server, opens the port and only then
// reports the address and enters the event loop. Exit code 2 means a bad option value or a
// certificate problem, 1 means the address could not be opened; otherwise the code is that of the
// event loop.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zeltra-sandbox"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ZELTRA_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Local identity server, ERP server and hub with demo data and fault injection."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption host(QStringLiteral("host"), QStringLiteral("Address to listen on."),
                                  QStringLiteral("address"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption port(QStringLiteral("port"),
                                  QStringLiteral("Port; 0 picks a free one."),
                                  QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("Seed of the demo data."),
                                  QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption stores(QStringLiteral("stores"), QStringLiteral("Number of stores."),
                                    QStringLiteral("n"), QStringLiteral("3"));
    const QCommandLineOption products(QStringLiteral("products"),
                                      QStringLiteral("Products per store."), QStringLiteral("n"),
                                      QStringLiteral("50"));
    const QCommandLineOption customers(QStringLiteral("customers"),
                                       QStringLiteral("Customers per store."), QStringLiteral("n"),
                                       QStringLiteral("10"));
    const QCommandLineOption pageSize(QStringLiteral("page-size"),
                                      QStringLiteral("Products per page of the product download."),
                                      QStringLiteral("n"), QStringLiteral("20"));
    const QCommandLineOption tokenDays(
        QStringLiteral("token-days"),
        QStringLiteral("Days until the expiry date given at sign-in; negative gives a past date."),
        QStringLiteral("n"), QStringLiteral("30"));
    const QCommandLineOption tokenSecret(
        QStringLiteral("token-secret"),
        QStringLiteral(
            "Key that signs the tokens; tokens stay valid across restarts with the same key."),
        QStringLiteral("text"), QStringLiteral("zeltra-sandbox-demo"));
    const QCommandLineOption pingMs(QStringLiteral("hub-ping-ms"),
                                    QStringLiteral("Interval of the hub's pings."),
                                    QStringLiteral("ms"), QStringLiteral("15000"));
    const QCommandLineOption timeoutMs(
        QStringLiteral("hub-timeout-ms"),
        QStringLiteral("Silence after which the hub drops a client."), QStringLiteral("ms"),
        QStringLiteral("30000"));
    const QCommandLineOption log(QStringLiteral("log"),
                                 QStringLiteral("Write every request to stderr."));
    const QCommandLineOption tls(
        QStringLiteral("tls"),
        QStringLiteral("Serve https and wss, with a certificate made at start unless --tls-cert "
                       "and --tls-key name one."));
    const QCommandLineOption tlsCert(QStringLiteral("tls-cert"),
                                     QStringLiteral("The server certificate (PEM) for --tls."),
                                     QStringLiteral("file"));
    const QCommandLineOption tlsKey(QStringLiteral("tls-key"),
                                    QStringLiteral("Its private key (PEM) for --tls."),
                                    QStringLiteral("file"));
    const QCommandLineOption tlsAuthority(
        QStringLiteral("tls-ca-out"),
        QStringLiteral("Where to write the certificate authority made at start (PEM), for the "
                       "client's servers/caCertificates; default: a file in the temporary folder."),
        QStringLiteral("file"));
    parser.addOptions({host, port, seed, stores, products, customers, pageSize, tokenDays,
                       tokenSecret, pingMs, timeoutMs, log, tls, tlsCert, tlsKey, tlsAuthority});
    // Ends the process itself for --help, --version and unknown options, so the code below sees
    // only a command line that parsed.
    parser.process(app);

    // Reads an option as a whole number or ends the program with its name: "12x" is refused, not
    // read as 12. Defaults are texts too and take the same way.
    auto number = [&](const QCommandLineOption& o) {
        bool ok = false;
        const qlonglong v = parser.value(o).toLongLong(&ok);
        if (!ok) {
            QTextStream(stderr) << "zeltra-sandbox: --" << o.names().first() << " needs a number\n";
            std::exit(2);
        }
        return v;
    };
    // The fields below are assigned whether or not the option was given, so the defaults written
    // with the options above win over those in ServerOptions.
    sandbox::ServerOptions options;
    options.data.seed = quint64(number(seed));
    options.data.stores = int(number(stores));
    options.data.products = int(number(products));
    options.data.customers = int(number(customers));
    options.data.pageSize = int(number(pageSize));
    options.tokenDays = int(number(tokenDays));
    options.tokenSecret = parser.value(tokenSecret);
    options.hubPingMs = int(number(pingMs));
    options.hubTimeoutMs = int(number(timeoutMs));
    options.log = parser.isSet(log);
    // Does not return, which is why the callers below carry on without an else or a return after
    // it.
    auto fail = [](const QString& text) {
        QTextStream(stderr) << "zeltra-sandbox: " << text << '\n';
        std::exit(2);
    };
    auto readFile = [&](const QString& path) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) fail(QStringLiteral("cannot read ") + path);
        return f.readAll();
    };
    // Stays empty unless a certificate is made in this run; the message at the end depends on
    // that.
    QString authorityFile;
    if (parser.isSet(tls)) {
        QByteArray certificate, key;
        // True when just one of the two was given. After this check, testing --tls-cert alone is
        // enough to know that both are there.
        if (parser.isSet(tlsCert) != parser.isSet(tlsKey))
            fail(QStringLiteral("--tls-cert and --tls-key go together"));
        if (parser.isSet(tlsCert)) {
            certificate = readFile(parser.value(tlsCert));
            key = readFile(parser.value(tlsKey));
        } else {
            QStringList names{parser.value(host), QStringLiteral("localhost"),
                              QStringLiteral("127.0.0.1"), QStringLiteral("::1")};
            names.removeDuplicates();
            // Declared outside the try block because its parts are used after it; a failed
            // generation never gets that far, since fail ends the process.
            zeltra::tls::Generated made;
            try {
                made = zeltra::tls::generate(names);
            } catch (const std::exception& e) {
                fail(QString::fromUtf8(e.what()));
            }
            certificate = made.certificatePem;
            key = made.keyPem;
            // The process id keeps runs side by side from overwriting each other's file: process
            // 4321 writes zeltra-sandbox-4321-ca.pem.
            authorityFile = parser.isSet(tlsAuthority)
                                ? parser.value(tlsAuthority)
                                : QDir::temp().filePath(QStringLiteral("zeltra-sandbox-%1-ca.pem")
                                                            .arg(QCoreApplication::applicationPid()));
            QFile out(authorityFile);
            // Comparing the written count with the size also catches a write that stopped short.
            // Only the authority's certificate goes to disk here; the server's key stays in
            // memory.
            if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
                out.write(made.authorityPem) != made.authorityPem.size())
                fail(QStringLiteral("cannot write ") + authorityFile);
        }
        const QList<QSslCertificate> chain = QSslCertificate::fromData(certificate, QSsl::Pem);
        // QSslKey has to be told the algorithm and is null when the data does not fit it, so EC is
        // tried first and RSA second. Generated and given keys both pass through here.
        QSslKey privateKey(key, QSsl::Ec);
        if (privateKey.isNull()) privateKey = QSslKey(key, QSsl::Rsa);
        if (chain.isEmpty() || privateKey.isNull())
            fail(QStringLiteral("the --tls certificate or key cannot be read"));
        // From here on options.tls is no longer null, which is what switches the server to https.
        options.tls = QSslConfiguration::defaultConfiguration();
        options.tls.setLocalCertificateChain(chain);
        options.tls.setPrivateKey(privateKey);
        // Clients are not asked for a certificate of their own.
        options.tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    }

    // Started before the constructor because that is where the demo data is made, so the time
    // reported at the end includes it.
    QElapsedTimer timer;
    timer.start();
    sandbox::Sandbox server(options);
    const QHostAddress address(parser.value(host));
    // QHostAddress takes numeric addresses and does not resolve names, so "localhost" as host is
    // null and ends here without an attempt to listen.
    if (address.isNull() || !server.listen(address, quint16(number(port)))) {
        QTextStream(stderr) << "zeltra-sandbox: cannot listen on " << parser.value(host) << ':'
                            << parser.value(port) << ": " << server.errorString() << '\n';
        return 1;
    }
    // An IPv6 address needs brackets in a URL, or its colons would run into the port: "::1"
    // becomes "[::1]".
    const QString hostText = address.protocol() == QAbstractSocket::IPv6Protocol
                                 ? QStringLiteral("[%1]").arg(address.toString())
                                 : address.toString();
    // Gives the port really opened, which is the only way to learn it when 0 was asked for. This
    // line alone goes to stdout, while the messages for people go to stderr, so a program that
    // starts the sandbox can read the address from there.
    std::printf("listening %s://%s:%u\n", parser.isSet(tls) ? "https" : "http",
                qPrintable(hostText), unsigned(server.port()));
    // Output to a pipe is buffered, and without the flush a waiting reader might not see the line
    // while the event loop runs.
    std::fflush(stdout);
    if (!authorityFile.isEmpty())
        QTextStream(stderr) << "zeltra-sandbox: certificate authority of this run in "
                            << authorityFile << " (the client's servers/caCertificates)\n";
    QTextStream(stderr) << "zeltra-sandbox: " << options.data.stores << " stores, "
                        << options.data.products << " products per store, ready in "
                        << timer.elapsed() << " ms\n";
    // Requests are served only while this loop runs. The server was declared after app and so is
    // destroyed before it.
    return app.exec();
}
