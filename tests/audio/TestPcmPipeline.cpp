/*
 * Checks the path of captured audio from raw 16-bit PCM bytes to 640-byte chunks and a voice
 * level, together with the callback holder and the module argument text used around it. The chunk
 * tests feed a counting byte pattern and compare what comes out, so lost, repeated or swapped
 * bytes show. The level tests feed chunks of constant amplitude, whose decibel value is known
 * beforehand. Where a slot has a _data partner, that one fills a table and the slot runs once per
 * row on new objects. The callback test starts a second thread; the other tests stay on one.
 */
#include <QTest>
#include <QtEndian>

#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <thread>

#include "support/PulseFixture.h"
#include "platform/audio/CombineSinkComposition.h"
#include "platform/audio/ModuleArguments.h"
#include "platform/audio/PcmChunker.h"
#include "platform/audio/SharedCallback.h"
#include "platform/audio/VoiceLevelMeter.h"
#include "support/TestRegistry.h"

namespace {
// Bytes 0, 1, 2, … so that order and loss show in the chunks.
QByteArray counting(qsizetype from, qsizetype n) {
    QByteArray b(n, '\0');
    for (qsizetype i = 0; i < n; ++i)
        b[i] = char((from + i) & 0xff);
    return b;
}

// The 640 bytes are 320 little-endian samples of one value, so the average power is that of a
// single sample: amplitude 0.1 is −20 dB. Rounding matters here: 3276.7 becomes 3277, a touch
// above −20 dB, which gives level 60. Cut to 3276 it would lie just below and give 59.
QByteArray constantChunk(double amplitude) {
    QByteArray chunk(640, '\0');
    const auto s = qint16(std::lround(amplitude * 32767.0));
    for (int i = 0; i < 320; ++i)
        qToLittleEndian<qint16>(s, chunk.data() + 2 * i);
    return chunk;
}
} // namespace

class TestPcmPipeline : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void chunkingKeepsLeftoversAcrossPushes_data() {
        QTest::addColumn<int>("buffered");
        QTest::addColumn<int>("pushed");
        QTest::addColumn<int>("chunks");
        QTest::addColumn<int>("left");
        // 500 + 1000 = 1500 bytes are two chunks of 640 with 220 left over. In the last row 100 +
        // 4410 = 4510 bytes are seven chunks with 30 left over.
        QTest::newRow("1000 onto 500") << 500 << 1000 << 2 << 220;
        QTest::newRow("exactly one") << 0 << 640 << 1 << 0;
        QTest::newRow("one byte short") << 0 << 639 << 0 << 639;
        QTest::newRow("last byte completes") << 639 << 1 << 1 << 0;
        QTest::newRow("large server fragment") << 100 << 4410 << 7 << 30;
    }
    void chunkingKeepsLeftoversAcrossPushes() {
        QFETCH(int, buffered);
        QFETCH(int, pushed);
        QFETCH(int, chunks);
        QFETCH(int, left);
        PcmChunker chunker;
        QList<QByteArray> out;
        auto collect = [&](const QByteArray &c) { out << c; };
        // The temporary array is gone after this statement, so the bytes kept for the next push
        // must be the chunker's own copy. Every row buffers fewer than 640 bytes here, so no chunk
        // may come out yet.
        chunker.push(counting(0, buffered).constData(), buffered, collect);
        QVERIFY(out.isEmpty());
        // The count goes on at the offset where the first push stopped, so both pushes together
        // form one unbroken pattern.
        chunker.push(counting(buffered, pushed).constData(), pushed, collect);
        QCOMPARE(out.size(), chunks);
        QCOMPARE(chunker.buffered(), qsizetype(left));
        // The pattern repeats every 256 bytes and a chunk is 640 long, so neighbouring chunks
        // start at 0 and 128 in turn and cannot be mistaken for each other.
        for (int i = 0; i < out.size(); ++i)
            QCOMPARE(out.at(i), counting(qsizetype(i) * 640, 640));
    }

    // A recorder hands audio on in whole chunks (push) or as it comes (pass), and may be switched
    // between the two: whatever the order, every byte comes out once, in order, and a switch to
    // passing hands on the partial chunk first.
    void deliveryKeepsEveryByteInOrder_data() {
        QTest::addColumn<QStringList>("steps"); // "chunks N" or "pieces N": N bytes pushed or passed
        QTest::addColumn<QList<int>>("sizes");  // what is handed on, in order
        QTest::addColumn<int>("left");          // still buffered at the end
        QTest::newRow("pieces as they come")
            << QStringList{"pieces 160", "pieces 160", "pieces 2000", "pieces 2"}
            << QList<int>{160, 160, 2000, 2} << 0;
        QTest::newRow("server pieces gathered into a chunk")
            << QStringList{"chunks 160", "chunks 160", "chunks 160", "chunks 160", "chunks 160"}
            << QList<int>{640} << 160;
        QTest::newRow("partial chunk goes first")
            << QStringList{"chunks 500", "pieces 160"} << QList<int>{500, 160} << 0;
        // Passing zero bytes still hands on the 360 bytes left of 1000 after one chunk, and adds
        // no empty piece after them.
        QTest::newRow("partial chunk alone")
            << QStringList{"chunks 1000", "pieces 0"} << QList<int>{640, 360} << 0;
        // The 300 bytes passed at first leave nothing buffered. Then 1000 bytes give one chunk and
        // keep 360, which the last 280 fill up to exactly 640.
        QTest::newRow("back to chunks")
            << QStringList{"pieces 300", "chunks 1000", "chunks 280"} << QList<int>{300, 640, 640} << 0;
    }
    void deliveryKeepsEveryByteInOrder() {
        QFETCH(QStringList, steps);
        QFETCH(QList<int>, sizes);
        QFETCH(int, left);
        PcmChunker chunker;
        QByteArray out;
        QList<int> handed;
        auto collect = [&](const QByteArray &c) {
            out += c;
            handed << int(c.size());
        };
        qsizetype total = 0;
        for (const QString &step : std::as_const(steps)) {
            const qsizetype n = step.section(' ', 1).toInt();
            // Each step continues the count from the bytes sent so far, so the joined output can
            // be compared with a single run starting at 0.
            const QByteArray data = counting(total, n);
            if (step.startsWith("pieces"))
                chunker.pass(data.constData(), n, collect);
            else
                chunker.push(data.constData(), n, collect);
            total += n;
        }
        QCOMPARE(handed, sizes);
        QCOMPARE(chunker.buffered(), qsizetype(left));
        // The bytes still buffered have not come out, so the expected run is shorter by that
        // number.
        QCOMPARE(out, counting(0, total - left));
    }

    // The rows fit (dB + 50) · 2 with the fraction cut and nothing below 0: −20 dB gives 60, and
    // −49.6 dB gives 0.8, which becomes 0.
    void levelFormula_data() {
        QTest::addColumn<double>("db");
        QTest::addColumn<unsigned>("level");
        QTest::newRow("0 dB") << 0.0 << 100u;
        QTest::newRow("-20 dB") << -20.0 << 60u;
        QTest::newRow("-49.6 dB truncates") << -49.6 << 0u;
        QTest::newRow("-50 dB") << -50.0 << 0u;
        QTest::newRow("-60 dB stays 0") << -60.0 << 0u;
        // Silence has zero power, whose logarithm is minus infinity. Converting that or a NaN to
        // an integer is undefined in C++, so both need their 0 before any conversion.
        QTest::newRow("silence") << -std::numeric_limits<double>::infinity() << 0u;
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 0u;
    }
    void levelFormula() {
        QFETCH(double, db);
        QFETCH(unsigned, level);
        QCOMPARE(VoiceLevelMeter::levelFromDecibels(db), level);
    }

    // addChunk returns true on the fourth chunk of a period, and that chunk alone sets the level.
    // Three loud chunks before a quieter one therefore leave no trace, and the old level stays
    // readable in between.
    void levelRefreshesOnEveryFourthChunk() {
        VoiceLevelMeter meter;
        const QByteArray loud = constantChunk(1.0), tenth = constantChunk(0.1); // 0 dB, -20 dB
        QCOMPARE(VoiceLevelMeter::averagePowerDb(loud) > -0.01, true);
        for (int i = 0; i < 3; ++i)
            QVERIFY(!meter.addChunk(loud));
        QCOMPARE(meter.level(), 0u);
        QVERIFY(meter.addChunk(tenth));
        QCOMPARE(meter.level(), 60u); // −20 dB
        for (int i = 0; i < 3; ++i)
            QVERIFY(!meter.addChunk(loud));
        QCOMPARE(meter.level(), 60u);
        QVERIFY(meter.addChunk(loud));
        // The level is 99 and not 100 because the largest sample, 32767, comes out slightly under
        // 0 dB and the fraction is cut.
        QCOMPARE(meter.level(), 99u);
        for (int i = 0; i < 3; ++i)
            meter.addChunk(loud);
        meter.addChunk(QByteArray(640, '\0'));
        QCOMPARE(meter.level(), 0u);
    }

    // Audio handed over in pieces of any length gives the levels it gives in chunks.
    void levelIsTheSameWhateverThePieces_data() {
        QTest::addColumn<int>("piece");
        QTest::newRow("chunks") << 640;
        QTest::newRow("server pieces of 5 ms") << 160;
        QTest::newRow("single samples") << 2;
        // A period of four chunks is 2560 bytes, so its end falls inside a piece. The 7680 bytes
        // have period ends at 2560, 5120 and 7680, one in each piece of 3000, which matters
        // because the loop reads the level at most once per add.
        QTest::newRow("larger than a period") << 3000;
        // 426 bytes are 213 whole samples, so chunk borders fall inside pieces but never inside a
        // sample.
        QTest::newRow("not dividing a chunk") << 426;
    }
    void levelIsTheSameWhateverThePieces() {
        QFETCH(int, piece);
        const QByteArray loud = constantChunk(1.0), tenth = constantChunk(0.1), silence(640, '\0');
        // Only the last 20 ms of each 80 ms counts: −20 dB, then silence, then 0 dB.
        const QByteArray audio =
            loud + loud + loud + tenth + tenth + tenth + loud + silence + silence + silence + silence + loud;
        VoiceLevelMeter meter;
        QList<unsigned> levels;
        // The last piece may be shorter: with 426 bytes, 18 pieces cover 7668 bytes and 12 remain.
        for (qsizetype at = 0; at < audio.size(); at += piece) {
            if (meter.add(audio.constData() + at, std::min<qsizetype>(piece, audio.size() - at)))
                levels << meter.level();
        }
        QCOMPARE(levels, (QList<unsigned>{60u, 0u, 99u}));
    }

    // The capture thread calls while the main thread replaces: no callback (nor what it
    // captured, an engine for instance) is destroyed while a call of it is running.
    void replacingACallbackNeverFreesARunningOne() {
        // The destructor runs when the last owner lets go. A count above zero at that moment means
        // a call was still using the engine, which is noted in a flag outside it, as the engine
        // itself is going away.
        struct Engine {
            std::atomic<int> inCall{0};
            std::atomic<bool> *violated;
            ~Engine() {
                if (inCall)
                    *violated = true;
            }
        };
        SharedCallback<int> callback;
        std::atomic<bool> violated{false}, done{false};
        std::atomic<int> calls{0};
        auto install = [&] {
            auto engine = std::make_shared<Engine>();
            engine->violated = &violated;
            // The lambda holds the shared pointer by value, so once install returns the engine
            // lives exactly as long as the callback and its copies.
            callback.set([engine, &calls](int) {
                ++engine->inCall;
                ++calls;
                // Yielding in mid-call gives the main thread more chances to replace the callback
                // while inCall is above zero.
                std::this_thread::yield();
                --engine->inCall;
            });
        };
        install();
        // The loop keeps calling after a clear too, so an empty callback must be callable.
        std::thread capture([&] {
            while (!done)
                callback(0);
        });
        // At least 2000 replacements are made, and the loop goes on until 2000 calls have run, so
        // a capture thread that starts late still overlaps with them. After a clear the next round
        // installs again, so the calls go on.
        for (int i = 0; i < 2000 || calls < 2000; ++i) {
            install();
            if (i % 100 == 0)
                callback.clear();
        }
        // The flag must be set before the join or the thread would never end. The join comes
        // before the checks and before the locals used by the thread go out of scope.
        done = true;
        capture.join();
        QVERIFY(calls > 0);
        QVERIFY(!violated);
    }

    void moduleArgumentsRoundTrip() {
        // Covers a quoted value with a space, quote and backslash, a bare value, a double space
        // between pairs and single quotes. In sink_properties the inner quotes belong to the
        // value, so parsing may strip only the outer level.
        const QString args = ModuleArguments::pair("sink_name", "a b\"c\\d") + " plain=x  " +
                             ModuleArguments::pair("sink_properties",
                                                   ModuleArguments::descriptionProperty("VQ Multi-Output")) +
                             " ticks='one two'";
        const QMap<QString, QString> parsed = ModuleArguments::parse(args);
        QCOMPARE(parsed.value("sink_name"), QString("a b\"c\\d"));
        QCOMPARE(parsed.value("plain"), QString("x"));
        QCOMPARE(parsed.value("sink_properties"), QString("device.description='VQ Multi-Output'"));
        QCOMPARE(parsed.value("ticks"), QString("one two"));
    }

    void combineCompositionReadsOutputsAndDrift_data() {
        QTest::addColumn<QString>("arguments");
        QTest::addColumn<QStringList>("outputs");
        QTest::addColumn<bool>("drift");
        QTest::newRow("written by us")
            << CombineSinkComposition{{"lb", "spk"}, true}.moduleArguments("X", "Y")
            << QStringList{"lb", "spk"} << true;
        QTest::newRow("drift off") << CombineSinkComposition{{"lb", "spk"}, false}.moduleArguments("X", "Y")
                                   << QStringList{"lb", "spk"} << false;
        // Spaces around the names are trimmed. Drift correction reads as on both with
        // adjust_time=5 and, in the next row, with no such argument; without a list of sinks the
        // outputs are empty.
        QTest::newRow("newer key, spaces")
            << "sink_name=X sinks=' lb , hp ' adjust_time=5" << QStringList{"lb", "hp"} << true;
        QTest::newRow("automatic") << "sink_name=X" << QStringList{} << true;
    }
    void combineCompositionReadsOutputsAndDrift() {
        QFETCH(QString, arguments);
        QFETCH(QStringList, outputs);
        QFETCH(bool, drift);
        const CombineSinkComposition c = CombineSinkComposition::fromModuleArguments(arguments);
        QCOMPARE(c.outputs, outputs);
        QCOMPARE(c.driftCorrection, drift);
    }
};

VELQO_TEST(TestPcmPipeline)
#include "TestPcmPipeline.moc"
