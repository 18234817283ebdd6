#pragma once

#include "model/records.h"
#include "ui/dashboard/data/data_col.h"

#include <vector>

/*
 * The cells of each kind's rows in the data view: the creation date and the name, then the kind's own
 * columns.
 */
namespace DataCols {

std::vector<DataCol> of(const CompanyModel& record);
std::vector<DataCol> of(const ProductModel& record);
std::vector<DataCol> of(const VariantModel& record);
std::vector<DataCol> of(const MaterialModel& record);
std::vector<DataCol> of(const VendorModel& record);
std::vector<DataCol> of(const PersonModel& record);
std::vector<DataCol> of(const AddressModel& record);
std::vector<DataCol> of(const InvoiceModel& record);
std::vector<DataCol> of(const PaymentModel& record);
std::vector<DataCol> of(const BoxModel& record);
std::vector<DataCol> of(const MovementModel& record);

// The short status label of a movement row: "Pnd", "Shp", "Prc".
QString statusShort(MovementStatus status);

} // namespace DataCols
