// The form file reader on forms of many properties: the time to read a form of N and of 2N
// properties, each against the floor of decoding the same bytes and splitting them into lines
// in the same run, and the growth from N to 2N (2 for a reader linear in its properties).
//
//   bench_formfile [--properties N] [--rounds R]

#include "platform/hosting/formfile.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Brellin;

namespace {

QByteArray formOf(int properties)
{
    FormControl control { QStringLiteral("Sorvel"), QStringLiteral("Sorvel1"), {} };
    for (int i = 0; i < properties; ++i)
        control.bag.setValue(
            QStringLiteral("Property%1").arg(i), QStringLiteral("value %1").arg(i));
    return writeForm({ control });
}

template <typename F> double medianMilliseconds(int rounds, F &&work)
{
    std::vector<double> times;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer clock;
        clock.start();
        work();
        times.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption propertiesOption(QStringLiteral("properties"),
        QStringLiteral("Properties of the smaller form (default 40000)."), QStringLiteral("N"),
        QStringLiteral("40000"));
    const QCommandLineOption roundsOption(QStringLiteral("rounds"),
        QStringLiteral("Rounds of each measurement (default 5)."), QStringLiteral("R"),
        QStringLiteral("5"));
    parser.addOptions({ propertiesOption, roundsOption });
    parser.process(app);
    const int n = std::max(1, parser.value(propertiesOption).toInt());
    const int rounds = std::max(1, parser.value(roundsOption).toInt());

    double reader[2] = {};
    for (int k = 0; k < 2; ++k) {
        const int properties = n * (k + 1);
        const QByteArray text = formOf(properties);
        qsizetype read = 0;
        const double floor = medianMilliseconds(
            rounds, [&] { read += QString::fromUtf8(text).split(u'\n').size(); });
        reader[k] = medianMilliseconds(rounds, [&] {
            const auto form = readForm(text);
            read += form ? form->first().bag.entries().size() : 0;
        });
        std::printf("%6d properties (%lld bytes): reader %8.1f ms, floor %6.1f ms, ratio %5.1f\n",
            properties, qlonglong(text.size()), reader[k], floor,
            reader[k] / std::max(floor, 1e-3));
        if (read == 0)
            return 1;
    }
    std::printf("growth from %d to %d properties: %.2f (2 when linear, 4 when quadratic)\n", n,
        2 * n, reader[1] / std::max(reader[0], 1e-3));
    return 0;
}
