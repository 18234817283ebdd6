-- The database of one company. Every record has one row in "entities" and a row with the same id in its kind's
-- table. Rows a record owns (its kind row, inventory, relations, item rows, files) cascade on delete; references
-- to other records are set to NULL, so lists fall back to the free text stored beside them.
-- Quantities and rates arrive as two-decimal texts and are stored as reals through REAL affinity.
PRAGMA user_version = 2;

CREATE TABLE entities (
    id INTEGER PRIMARY KEY,
    created INTEGER,
    kind INTEGER,
    name TEXT,
    note TEXT
);
-- Lists walk a kind's records newest first through this index; with the name in it, a search tests names
-- without reading the rows that do not match.
CREATE INDEX entities_kind_created ON entities (kind, created, id, name);
CREATE INDEX entities_created ON entities (created, id);

CREATE TABLE company (
    id INTEGER PRIMARY KEY REFERENCES entities (id) ON DELETE CASCADE,
    curr_mu INTEGER,
    curr_sym TEXT,
    legal_name TEXT,
    logo_src TEXT,
    -- The seller's details printed on invoices.
    address TEXT,
    tax_no TEXT,
    vat_no TEXT,
    reg_no TEXT,
    email TEXT,
    phone TEXT,
    website TEXT,
    bank_holder TEXT,
    iban TEXT,
    bic TEXT,
    pay_terms TEXT
);

CREATE TABLE settings (
    id INTEGER PRIMARY KEY,
    color INTEGER,
    theme_kind INTEGER
);

CREATE TABLE products (
    id INTEGER PRIMARY KEY REFERENCES entities (id) ON DELETE CASCADE
);

CREATE TABLE variants (
    id INTEGER PRIMARY KEY REFERENCES entities (id) ON DELETE CASCADE,
    product_id INTEGER REFERENCES entities (id) ON DELETE SET NULL
);
CREATE INDEX variants_product ON variants (product_id);

CREATE TABLE materials (
    id INTEGER PRIMARY KEY REFERENCES entities (id) ON DELETE CASCADE
);

CREATE TABLE inventory (
    id INTEGER PRIMARY KEY REFERENCES entities (id) ON DELETE CASCADE,
    price INTEGER,
    mu TEXT,
    qty REAL,
    warn_qty REAL
);

CREATE TABLE vendors (
    id INTEGER PRIMARY KEY REFERENCES entities (id) ON DELETE CASCADE,
    tax_no TEXT
);

CREATE TABLE people (
    id INTEGER PRIMARY KEY REFERENCES entities (id) ON DELETE CASCADE,
    info TEXT
);

CREATE TABLE addresses (
    id INTEGER PRIMARY KEY REFERENCES entities (id) ON DELETE CASCADE,
    info TEXT
);

CREATE TABLE relations (
    id INTEGER PRIMARY KEY REFERENCES entities (id) ON DELETE CASCADE,
    vendor_id INTEGER REFERENCES entities (id) ON DELETE SET NULL,
    kind INTEGER
);
CREATE INDEX relations_vendor ON relations (vendor_id);

CREATE TABLE invoices (
    id INTEGER PRIMARY KEY REFERENCES entities (id) ON DELETE CASCADE,
    vendor_id INTEGER REFERENCES entities (id) ON DELETE SET NULL,
    vendor TEXT,
    no TEXT,
    flow INTEGER,
    arch INTEGER,
    addr_bill_id INTEGER REFERENCES entities (id) ON DELETE SET NULL,
    addr_bill TEXT,
    addr_ship_id INTEGER REFERENCES entities (id) ON DELETE SET NULL,
    addr_ship TEXT,
    contact_bill_id INTEGER REFERENCES entities (id) ON DELETE SET NULL,
    contact_bill TEXT,
    contact_ship_id INTEGER REFERENCES entities (id) ON DELETE SET NULL,
    contact_ship TEXT,
    date INTEGER,
    due INTEGER,
    subtotal INTEGER,
    total INTEGER
);
CREATE INDEX invoices_vendor ON invoices (vendor_id);
CREATE INDEX invoices_addr_bill ON invoices (addr_bill_id);
CREATE INDEX invoices_addr_ship ON invoices (addr_ship_id);
CREATE INDEX invoices_contact_bill ON invoices (contact_bill_id);
CREATE INDEX invoices_contact_ship ON invoices (contact_ship_id);

CREATE TABLE line_items (
    invoice_id INTEGER REFERENCES entities (id) ON DELETE CASCADE,
    idx INTEGER,
    inventory_id INTEGER REFERENCES entities (id) ON DELETE SET NULL,
    name TEXT,
    price INTEGER,
    qty REAL
);
CREATE INDEX line_items_invoice ON line_items (invoice_id, idx);
CREATE INDEX line_items_inventory ON line_items (inventory_id);

CREATE TABLE charge_items (
    invoice_id INTEGER REFERENCES entities (id) ON DELETE CASCADE,
    idx INTEGER,
    name TEXT,
    rate REAL,
    amt INTEGER
);
CREATE INDEX charge_items_invoice ON charge_items (invoice_id, idx);

CREATE TABLE payments (
    id INTEGER PRIMARY KEY REFERENCES entities (id) ON DELETE CASCADE,
    invoice_id INTEGER REFERENCES entities (id) ON DELETE SET NULL,
    method INTEGER,
    amt INTEGER
);
CREATE INDEX payments_invoice ON payments (invoice_id);

CREATE TABLE boxes (
    id INTEGER PRIMARY KEY REFERENCES entities (id) ON DELETE CASCADE,
    addr_id INTEGER REFERENCES entities (id) ON DELETE SET NULL,
    inventory_id INTEGER REFERENCES entities (id) ON DELETE SET NULL,
    batch_id INTEGER REFERENCES entities (id) ON DELETE SET NULL,
    no TEXT,
    qty REAL,
    count INTEGER,
    expiry_date INTEGER
);
CREATE INDEX boxes_addr ON boxes (addr_id);
CREATE INDEX boxes_inventory ON boxes (inventory_id);
CREATE INDEX boxes_batch ON boxes (batch_id);

CREATE TABLE movements (
    id INTEGER PRIMARY KEY REFERENCES entities (id) ON DELETE CASCADE,
    invoice_id INTEGER REFERENCES entities (id) ON DELETE SET NULL,
    flow INTEGER,
    status INTEGER,
    shipped INTEGER,
    procured INTEGER,
    addr_from_id INTEGER REFERENCES entities (id) ON DELETE SET NULL,
    addr_from TEXT,
    addr_to_id INTEGER REFERENCES entities (id) ON DELETE SET NULL,
    addr_to TEXT
);
CREATE INDEX movements_invoice ON movements (invoice_id);
CREATE INDEX movements_addr_from ON movements (addr_from_id);
CREATE INDEX movements_addr_to ON movements (addr_to_id);

CREATE TABLE movement_items (
    movement_id INTEGER REFERENCES entities (id) ON DELETE CASCADE,
    idx INTEGER,
    inventory_id INTEGER REFERENCES entities (id) ON DELETE SET NULL,
    box_from_id INTEGER REFERENCES entities (id) ON DELETE SET NULL,
    content TEXT,
    no TEXT,
    qty REAL,
    count INTEGER,
    expiry_date INTEGER
);
CREATE INDEX movement_items_movement ON movement_items (movement_id, idx);
CREATE INDEX movement_items_inventory ON movement_items (inventory_id);
CREATE INDEX movement_items_box_from ON movement_items (box_from_id);

CREATE TABLE files (
    id INTEGER PRIMARY KEY,
    entity_id INTEGER REFERENCES entities (id) ON DELETE CASCADE,
    kind INTEGER,
    src TEXT
);
CREATE INDEX files_entity_kind ON files (entity_id, kind);
