/*
 * Flattens the report's figures into a two-column table and keeps each value's text ready for the
 * view. The rows are laid out once, in the constructor, and their number and order do not change
 * afterwards. setReport() turns a report into JSON, looks each figure up by its key and formats it
 * with valueText(); data() then hands out the stored strings without formatting numbers itself.
 */
#include "ReportFiguresModel.h"

#include <QFont>

ReportFiguresModel::ReportFiguresModel(QObject* parent)
    : QAbstractTableModel(parent)
{
    const QString absent = QStringLiteral("—");
    for (int g = 0; g < int(FigureGroup::Count); ++g) {
        bool titled = false;
        for (const ReportFigure& f : reportFigures()) {
            if (int(f.group) != g)
                continue;
            if (!titled)
                rows.push_back({nullptr, f.group, QString()});
            titled = true;
            // The row points into the table of figures, so the table's entries must stay in place
            // while the model lives. The dash is also what valueText() gives for an absent value,
            // so a first report without this figure changes nothing here.
            rows.push_back({&f, f.group, absent});
        }
    }
}

int ReportFiguresModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(rows.size());
}

int ReportFiguresModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

bool ReportFiguresModel::isGroupRow(int row) const
{
    return row >= 0 && row < int(rows.size()) && !rows[std::size_t(row)].figure;
}

QVariant ReportFiguresModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(rows.size()))
        return QVariant();
    const Row& row = rows[std::size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        if (!row.figure)
            return index.column() == 0 ? QString::fromUtf8(figureGroupTitle(row.group)) : QString();
        return index.column() == 0 ? QString::fromUtf8(row.figure->label) : row.value;
    case Qt::ToolTipRole: // the name the report file, the sweep's columns and Python give it
    case KeyRole:
        return row.figure ? QVariant(QString::fromLatin1(row.figure->key)) : QVariant();
    case Qt::FontRole:
        if (!row.figure) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return QVariant();
    default:
        return QVariant();
    }
}

QVariant ReportFiguresModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    return section == 0 ? QStringLiteral("Величина") : QStringLiteral("Значение");
}

void ReportFiguresModel::setReport(const FlightReport& report)
{
    const QJsonObject json = report.toJson();
    int first = -1;
    int last = -1;
    for (int i = 0; i < int(rows.size()); ++i) {
        Row& row = rows[std::size_t(i)];
        if (!row.figure)
            continue;
        QString text = valueText(*row.figure, json.value(QLatin1String(row.figure->key)));
        if (text == row.value)
            continue;
        row.value = std::move(text);
        first = first < 0 ? i : first;
        last = i;
    }
    // One signal covers the span from the first to the last changed row: changes in rows 3 and 7
    // announce 3 to 7. A report that changes no text announces nothing.
    if (first >= 0)
        emit dataChanged(index(first, 1), index(last, 1), {Qt::DisplayRole});
}

QString ReportFiguresModel::valueText(const ReportFigure& figure, const QJsonValue& value)
{
    const QString absent = QStringLiteral("—");
    if (value.isNull() || value.isUndefined())
        return absent;
    switch (figure.format) {
    case FigureFormat::Fixed: {
        const QString text = QString::number(value.toDouble(), 'f', figure.decimals);
        // Rounding can leave a bare minus: -0.004 to 2 decimals gives "-0.00", which reads back as
        // zero and becomes "0.00", while -0.006 stays "-0.01".
        return text.toDouble() == 0 ? QString::number(0.0, 'f', figure.decimals) : text; // no "-0.00"
    }
    case FigureFormat::Count:
        return QString::number(qint64(value.toDouble()));
    case FigureFormat::Duration:
        // A negative duration is shown as absent.
        return value.toDouble() >= 0 ? durationText(value.toDouble()) : absent;
    case FigureFormat::YesNo:
        return value.toBool() ? QStringLiteral("да") : QStringLiteral("нет");
    case FigureFormat::Text:
    case FigureFormat::TextOrNone:
        break;
    }
    return value.toString().isEmpty() ? absent : value.toString();
}
