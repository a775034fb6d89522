#include "SharedRecord.h"

#include <QtTest>

#include <limits>
#include <thread>

class TestSharedRecord : public QObject {
    Q_OBJECT

private slots:
    // A write through withState is what the next snapshot shows.
    void snapshotIsACopyOfTheWrites()
    {
        SharedRecord record;
        const double z = record.withState([](SimState& s) {
            s.positionZ = 7.5;
            return s.positionZ;
        });
        QCOMPARE(z, 7.5);
        QCOMPARE(record.snapshot().positionZ, 7.5);
    }

    // A value a guard keeps while a function runs on another thread is counted by the record, at
    // its site, and not by another record that thread works on.
    void keptValuesCountedByTheRecordOnAnyThread()
    {
        SharedRecord record;
        SimState other;
        std::thread worker([&] {
            for (int i = 0; i < 3; ++i)
                record.withState([](SimState& s) {
                    guard::storeFinite(s.positionX, std::numeric_limits<double>::infinity(),
                        guard::Site::Motion, s.guardKept);
                    guard::storeFinite(s.positionY, 2.0, guard::Site::Motion, s.guardKept);
                });
            guard::countKept(guard::Site::Cable, other.guardKept); // another flight's
        });
        worker.join();
        const guard::KeptValues kept = record.keptValues();
        QCOMPARE(kept.at(guard::Site::Motion), std::uint64_t(3));
        QCOMPARE(kept.total(), std::uint64_t(3));
        QCOMPARE(other.guardKept.total(), std::uint64_t(1));
        QCOMPARE(record.snapshot().positionX, 1.0);
        QCOMPARE(record.snapshot().positionY, 2.0);
    }
};

QTEST_APPLESS_MAIN(TestSharedRecord)
#include "test_shared_record.moc"
