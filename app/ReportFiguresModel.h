#pragma once

#include "report.h"

#include <QAbstractTableModel>

#include <vector>

// The figures of a flight report as the window shows them: each group's title on a row of its own,
// then its figures in the table's order, a label and a value each. The rows come from the table of
// report figures (reportFigures()), so every figure of the report has one.
class ReportFiguresModel : public QAbstractTableModel {
    Q_OBJECT

public:
    static constexpr int KeyRole = Qt::UserRole; // a figure's report key; none on a group's row

    explicit ReportFiguresModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Shows `report`'s values; only the rows whose text changed are repainted.
    void setReport(const FlightReport& report);
    bool isGroupRow(int row) const;

    // A figure's value as the window writes it: to its decimals, a duration as "51:40", "да" or
    // "нет", and "—" while absent.
    static QString valueText(const ReportFigure& figure, const QJsonValue& value);

private:
    struct Row {
        const ReportFigure* figure; // none on a group's row
        FigureGroup group;
        QString value;
    };
    std::vector<Row> rows;
};
