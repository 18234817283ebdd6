/*
 * Builds the texts and icons that views show for records, from optional fields that may be absent.
 * The file helpers form a chain: fileName cuts the path down to its last part, toExt finds the
 * suffix in it, and the name, image and icon helpers build on these two. A missing path therefore
 * passes through the chain as an empty string and needs no check of its own.
 */
#include "model/display_ext.h"

#include "model/double_ext.h"
#include "model/fmt.h"

#include <QFileInfo>

namespace VariantExt {

QString toFullName(const VariantModel& variant) {
    // A variant without a product still keeps the separator, so one named "Red" gives " [Red]"
    // with a leading blank.
    const QString product = variant.product ? variant.product->name.value_or(QString()) : QString();
    return product + QStringLiteral(" [") + variant.name.value_or(QString()) + QLatin1Char(']');
}

} // namespace VariantExt

namespace AddressExt {

std::optional<QString> toLabel(const AddressModel& address) {
    // An empty name counts as missing, so the info text takes over; with neither a name nor info
    // the result is nothing.
    if (address.name && !address.name->isEmpty()) {
        return address.name;
    }
    return PersonExt::toOneLineInfo(address);
}

} // namespace AddressExt

namespace VendorNullExt {

QString orEmpty(const std::optional<VendorModel>& vendor) {
    return vendor ? vendor->name.value_or(QString()) : QString();
}

} // namespace VendorNullExt

namespace ChargeItemExt {

QString toName(const ChargeItemModel& charge) {
    const QString name = charge.name.value_or(QString());
    // Tests presence, not value: a rate of 0 still shows as " (0%)", and 7.50 shows as " (7.5%)".
    if (!charge.rate) {
        return name;
    }
    return name + QStringLiteral(" (") + DoubleExt::toStringTrimmed(*charge.rate) + QStringLiteral("%)");
}

} // namespace ChargeItemExt

namespace FileModelExt {

namespace {

QString fileName(const FileModel& file) {
    return file.path ? QFileInfo(*file.path).fileName() : QString();
}

} // namespace

QString toExt(const FileModel& file) {
    const QString name = fileName(file);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A dot at position 0 starts a hidden file's name, so ".env" has no extension; "a.tar.gz"
    // gives ".gz", since the last dot counts.
    return dot <= 0 ? QString() : name.mid(dot);
}

QString toFileName(const FileModel& file) {
    const QString name = fileName(file);
    // Relies on toExt returning an exact tail of the same name: "a.tar.gz" has 8 characters, minus
    // 3 leaves "a.tar".
    return name.left(name.size() - toExt(file).size());
}

QString toFileNameExt(const FileModel& file) {
    return fileName(file);
}

bool isImage(const FileModel& file) {
    static const QStringList images{QStringLiteral(".png"),  QStringLiteral(".jpeg"), QStringLiteral(".jpg"),
                                    QStringLiteral(".webp"), QStringLiteral(".gif"),  QStringLiteral(".tif"),
                                    QStringLiteral(".bmp")};
    return images.contains(toExt(file).toLower());
}

Icon toIcon(const FileModel& file) {
    struct Group {
        QStringList exts;
        char16_t icon;
    };
    static const Group groups[] = {
        {{QStringLiteral(".mp4"), QStringLiteral(".avi"), QStringLiteral(".wmv")}, 0xF1C8},
        {{QStringLiteral(".pdf")}, 0xF1C1},
        {{QStringLiteral(".doc"), QStringLiteral(".docx"), QStringLiteral(".odt")}, 0xF1C2},
        {{QStringLiteral(".ppt"), QStringLiteral(".pptx")}, 0xF1C4},
        {{QStringLiteral(".xls"), QStringLiteral(".xlsx"), QStringLiteral(".ods"), QStringLiteral(".csv")},
         0xF1C3},
        {{QStringLiteral(".txt")}, 0xF15C},
        {{QStringLiteral(".zip"), QStringLiteral(".rar"), QStringLiteral(".7z"), QStringLiteral(".7zip")},
         0xF1C6},
    };
    const QString ext = toExt(file);
    for (const Group& group : groups) {
        if (group.exts.contains(ext)) {
            return Icon(group.icon);
        }
    }
    return Icon(char16_t(0xF15B));
}

} // namespace FileModelExt

namespace Fmt {

std::optional<QString> qtyInv(const std::optional<InventoryModel>& inventory) {
    return inventory ? qty(inventory->qty, inventory->mu) : std::nullopt;
}

} // namespace Fmt
