// Backing up the generated company of 1,000,000 entities with a files folder of attachments (photos, which do
// not compress, and text notes, which do), against the same work done by the outside programs alone: the
// `sqlite3` shell's .backup of the database plus `zip -r` of the files and templates. Wall-clock medians.
#include "bench/generate.h"
#include "io/paths.h"
#include "storage/company_backup.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace {

constexpr qint64 companySize = 1'000'000;
// Three runs of each side: with an odd number the median is one measured run, not a mean of two.
constexpr int runs = 3;
// The photos come to 60 × 400,000 = 24,000,000 bytes that cannot shrink, the notes to just under
// 4,000,000 that can.
constexpr int photos = 60;
constexpr qint64 photoBytes = 400'000;
constexpr int notes = 200;
constexpr qint64 noteBytes = 20'000;

// A failed step ends the process with status 1, so no BENCH line is ever printed for a partial
// run.
[[noreturn]] void fail(const QString& what) {
    std::fprintf(stderr, "backup_bench: %s\n", what.toUtf8().constData());
    std::exit(1);
}

// Creates the missing parent folders first, and counts a short write as a failure.
void write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        fail(QStringLiteral("couldn't write ") + path);
    }
}

// Attachments as a company keeps them: photos (random bytes: they do not compress) and notes (text).
void attachments(const QString& folder) {
    // The fixed seed gives the same photo bytes on each run.
    QRandomGenerator random(7);
    for (int i = 0; i < photos; ++i) {
        QByteArray bytes(photoBytes, Qt::Uninitialized);
        // The fill works in 32-bit words, here 100,000 of them. photoBytes has to stay a multiple
        // of 4, or the last bytes would keep whatever the uninitialized array held.
        random.fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
        // The last digit of the number picks one of ten subfolders: photo 23 goes to Files/3.
        write(folder + QStringLiteral("/Files/%1/photo %2.jpg").arg(i % 10).arg(i), bytes);
    }
    const QByteArray line = "Delivered to the north gate, signed by the foreman; pallets counted twice.\n";
    for (int i = 0; i < notes; ++i) {
        // Whole lines only: the line has 75 bytes, so 20,000 / 75 gives 266 repeats and a note of
        // 19,950 bytes.
        write(folder + QStringLiteral("/Files/%1/note %2.txt").arg(i % 10).arg(i),
              line.repeated(noteBytes / line.size()));
    }
}

// The arguments reach the program without a shell in between. A program that cannot start, takes
// over ten minutes, crashes or returns a non-zero code ends the benchmark.
void run(const QString& program, const QStringList& args, const QString& workDir) {
    QProcess process;
    process.setWorkingDirectory(workDir);
    process.start(program, args);
    if (!process.waitForFinished(600'000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        fail(program + QStringLiteral(" failed: ") + QString::fromUtf8(process.readAllStandardError()));
    }
}

} // namespace

int main(int argc, char** argv) {
    QString cacheDir;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--cache") == 0) {
            cacheDir = QString::fromLocal8Bit(argv[i + 1]);
        }
    }
    QTemporaryDir home;
    if (!home.isValid()) {
        fail(QStringLiteral("no temporary folder"));
    }
    // Has to come before the company folder is looked up, so that it lands in the temporary home.
    BenchGen::isolateHome(home.path());
    QCoreApplication app(argc, argv);
    // Without --cache the database is generated inside the temporary home and goes away with it.
    if (cacheDir.isEmpty()) {
        cacheDir = home.filePath(QStringLiteral("cache"));
    }
    const QString folder = *Paths::companyDir(QStringLiteral("Bench")).value();
    if (const ResV linked = BenchGen::linkInto(cacheDir, companySize, folder); linked.isErr()) {
        fail(linked.errorText());
    }
    // A real file rather than the cache's link, so both sides read the same kind of file.
    const QString db = folder + QStringLiteral("/database.db");
    // Read while the link still exists. Removing the link leaves the cached database alone, and
    // QFile::copy needs the name free because it does not overwrite.
    const QString target = QFileInfo(db).symLinkTarget();
    QFile::remove(db);
    if (!QFile::copy(target, db)) {
        fail(QStringLiteral("couldn't copy the generated database"));
    }
    QDir().mkpath(folder + QStringLiteral("/Templates"));
    write(folder + QStringLiteral("/Templates/invoice.typ"), QByteArray("#let data = json(\"data.json\")\n"));
    attachments(folder);

    const QString out = home.filePath(QStringLiteral("out"));
    QDir().mkpath(out);
    std::vector<double> ours;
    std::vector<double> floor;
    for (int i = 0; i < runs; ++i) {
        const QString archive = out + QStringLiteral("/backup.zip");
        ours.push_back(BenchGen::timeMs([&] {
            if (const ResV written = CompanyBackup::write(folder, QStringLiteral("Bench"), archive);
                written.isErr()) {
                fail(written.errorText());
            }
        }));
        // Outputs are deleted outside the timed part, so each run writes new files; zip would
        // otherwise update the archive it found.
        QFile::remove(archive);
        const QString copy = out + QStringLiteral("/copy.db");
        const QString zipped = out + QStringLiteral("/files.zip");
        floor.push_back(BenchGen::timeMs([&] {
            // The whole dot command is one argument; the quotes around the path are for the
            // sqlite3 shell to parse.
            run(QStringLiteral("sqlite3"), {db, QStringLiteral(".backup '") + copy + QLatin1Char('\'')},
                folder);
            run(QStringLiteral("zip"),
                {QStringLiteral("-r"), QStringLiteral("-q"), zipped, QStringLiteral("Files"),
                 QStringLiteral("Templates")},
                folder);
        }));
        QFile::remove(copy);
        QFile::remove(zipped);
    }
    const double ms = BenchGen::median(ours);
    // The shift by 20 turns bytes into MiB. A ratio above 1 means the backup took longer than the
    // two outside programs together.
    std::printf("BENCH backup n=%lld db_mb=%lld ms=%.0f floor_ms=%.0f ratio=%.2f\n",
                static_cast<long long>(companySize), static_cast<long long>(QFileInfo(db).size() >> 20), ms,
                BenchGen::median(floor), ms / BenchGen::median(floor));
    return 0;
}
