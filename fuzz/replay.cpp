// Runs a fuzz target without libFuzzer: every file of the given folders, then
// a fixed number of deterministic mutations of each. Used by the test suite so
// that the corpus and the findings stay regression tests in every build.
//
//   replay_<target> <folder>... [--mutations N]
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

void run(const QByteArray &bytes)
{
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()));
}

QByteArray mutate(QByteArray b, QRandomGenerator &rng, const QList<QByteArray> &pool)
{
    const int edits = 1 + int(rng.bounded(4));
    for (int e = 0; e < edits; ++e) {
        const int pos = b.isEmpty() ? 0 : int(rng.bounded(quint32(b.size())));
        switch (rng.bounded(6)) {
        case 0: // flip a byte
            if (!b.isEmpty())
                b[pos] = char(rng.bounded(256));
            break;
        case 1: // drop a run
            b.remove(pos, int(rng.bounded(40)));
            break;
        case 2: // repeat a run
            b.insert(pos, b.mid(pos, int(rng.bounded(80))));
            break;
        case 3: // splice in a piece of another input
        {
            const QByteArray &other = pool.at(int(rng.bounded(quint32(pool.size()))));
            const int from = other.isEmpty() ? 0 : int(rng.bounded(quint32(other.size())));
            b.insert(pos, other.mid(from, int(rng.bounded(100))));
            break;
        }
        case 4: // an interesting token
        {
            static const QByteArray tokens[] = {"\"Default\"", "\"", "\r\n", "<pref name=\"", "<Theme>",
                                                "\xff\xfe", "1e308", "-0", "99999999999999999999",
                                                QByteArray(1, '\0'), "\xe2\x8e\xa1"};
            b.insert(pos, tokens[rng.bounded(int(std::size(tokens)))]);
            break;
        }
        default: // cut
            b.truncate(pos);
        }
    }
    return b;
}

} // namespace

int main(int argc, char **argv)
{
    QList<QByteArray> inputs;
    int mutations = 0;
    for (int a = 1; a < argc; ++a) {
        const QByteArray arg = argv[a];
        if (arg == "--mutations" && a + 1 < argc) {
            mutations = QByteArray(argv[++a]).toInt();
            continue;
        }
        const QDir dir(QString::fromLocal8Bit(arg));
        for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
            QFile f(dir.filePath(name));
            if (f.open(QIODevice::ReadOnly))
                inputs.append(f.readAll());
        }
    }
    if (inputs.isEmpty()) {
        std::fprintf(stderr, "no inputs\n");
        return 2;
    }
    for (const QByteArray &input : inputs)
        run(input);
    QRandomGenerator rng(20261213);
    for (const QByteArray &input : inputs)
        for (int m = 0; m < mutations; ++m)
            run(mutate(input, rng, inputs));
    std::printf("%lld inputs, %lld runs: no invariant broken\n", qlonglong(inputs.size()),
                qlonglong(inputs.size()) * (mutations + 1));
    return 0;
}
