#pragma once

#include "model/inventory_model.h"
#include "model/relation_model.h"
#include "ui/forms/fld.h"

#include <QPointer>
#include <optional>

class QHBoxLayout;

/*
 * Who an address or a person belongs to: "Relation" (required), own or other; while other, the vendor's
 * reference ("Link to Vendor") beside it. Choosing a kind drops the linked vendor (the starting relation's
 * vendor becomes an unlinked one) and reports the relation with that kind and vendor; dropping a vendor
 * reports the relation with that vendor and the current kind.
 */
class FldRelation final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FldRelation)

public:
    static constexpr int spacing = 30;
    static constexpr char16_t ownIcon = 0xF0B1;
    static constexpr char16_t otherIcon = 0xF508;

    FldRelation(Store& store, const FormKeyPtr& key, FldOpts<RelationModel> opts, QWidget* parent = nullptr);

    Fld<RelationKind>* kindField() const { return m_kind; }
    // While the kind is other; null otherwise.
    Fld<VendorModel>* vendorField() const { return m_vendor; }

private:
    void choose(const std::optional<RelationKind>& kind);
    // Shows the vendor's reference, from the starting relation's vendor, while the kind is other.
    void followKind();
    void report(const std::optional<VendorModel>& vendor);

    Store& m_store;
    FormKeyPtr m_key;
    FldOpts<RelationModel> m_opts;
    RelationModel m_start;
    QHBoxLayout* m_row;
    Fld<RelationKind>* m_kind;
    QPointer<Fld<VendorModel>> m_vendor;
};

/*
 * The stock settings of a catalogue record: "Measurement Units", "Warning Stock Level" and "Unit Price" in a
 * row of three equal fields. Every change reports the inventory record with its id, unit, warning level and
 * price, never a quantity: the stock is procurement's alone, so a form open while stock moves does not put
 * back the quantity it loaded. A warning level or price emptied is reported as 0, which clears it.
 */
namespace FldInventory {
QWidget* make(Store& store, const FormKeyPtr& key, FldOpts<InventoryModel> opts);
} // namespace FldInventory

// A box's number: a short text and the button "Generate box number", which puts the current time as
// "dd-MM-yy-ss" (British) into the box and reports it.
namespace FldBoxNo {
inline constexpr char16_t generateIcon = 0xF121;

QString generateTooltip();
Fld<QString>* make(Store& store, const FormKeyPtr& key, FldOpts<QString> opts);
} // namespace FldBoxNo

// A quantity taken from a box: an unsigned decimal and, when the box's full quantity is known, the button
// "Whole box (set to full quantity)", which puts that quantity into the box and reports it.
namespace FldBoxQty {
inline constexpr char16_t wholeIcon = 0xF466;

QString wholeTooltip();
Fld<double>* make(Store& store, const FormKeyPtr& key, std::optional<double> fullQty, FldOpts<double> opts);
} // namespace FldBoxQty
