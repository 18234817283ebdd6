#pragma once

#include "model/company_model.h"

/*
 * Where the storage layer reads the company that is open: the state layer implements it over its current
 * company cell. Only its name is used here, to find the company's folders.
 */
class CurrentCompany {
public:
    virtual ~CurrentCompany() = default;
    virtual CompanyModel currentCompany() const = 0;

protected:
    CurrentCompany() = default;
    CurrentCompany(const CurrentCompany&) = default;
    CurrentCompany& operator=(const CurrentCompany&) = default;
};
