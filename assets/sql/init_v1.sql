-- The tables and indexes the first release made (user_version 1). Older companies and their backups are
-- checked against them; the steps of Schema bring them up to the current version.
PRAGMA user_version = 1;

CREATE TABLE entities (
    id INTEGER PRIMARY KEY,
    created INTEGER,
    kind INTEGER,
    name TEXT,
    note TEXT
);
CREATE TABLE company (
    id INTEGER PRIMARY KEY REFERENCES entities (id) ON DELETE CASCADE,
    curr_mu INTEGER,
    curr_sym TEXT,
    legal_name TEXT,
    logo_src TEXT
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
    id INTEGER PRIMARY KEY REFERENCES entities (id) ON DELETE CASCADE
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
CREATE TABLE line_items (
    invoice_id INTEGER REFERENCES entities (id) ON DELETE CASCADE,
    idx INTEGER,
    inventory_id INTEGER REFERENCES entities (id) ON DELETE SET NULL,
    name TEXT,
    price INTEGER,
    qty REAL
);
CREATE TABLE charge_items (
    invoice_id INTEGER REFERENCES entities (id) ON DELETE CASCADE,
    idx INTEGER,
    name TEXT,
    rate REAL,
    amt INTEGER
);
CREATE TABLE payments (
    id INTEGER PRIMARY KEY REFERENCES entities (id) ON DELETE CASCADE,
    invoice_id INTEGER REFERENCES entities (id) ON DELETE SET NULL,
    method INTEGER,
    amt INTEGER
);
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
CREATE TABLE files (
    id INTEGER PRIMARY KEY,
    entity_id INTEGER REFERENCES entities (id) ON DELETE CASCADE,
    kind INTEGER,
    src TEXT
);
CREATE INDEX entities_kind_created ON entities (kind, created, id, name);
CREATE INDEX entities_created ON entities (created, id);
CREATE INDEX variants_product ON variants (product_id);
CREATE INDEX relations_vendor ON relations (vendor_id);
CREATE INDEX invoices_vendor ON invoices (vendor_id);
CREATE INDEX invoices_addr_bill ON invoices (addr_bill_id);
CREATE INDEX invoices_addr_ship ON invoices (addr_ship_id);
CREATE INDEX invoices_contact_bill ON invoices (contact_bill_id);
CREATE INDEX invoices_contact_ship ON invoices (contact_ship_id);
CREATE INDEX line_items_invoice ON line_items (invoice_id, idx);
CREATE INDEX line_items_inventory ON line_items (inventory_id);
CREATE INDEX charge_items_invoice ON charge_items (invoice_id, idx);
CREATE INDEX payments_invoice ON payments (invoice_id);
CREATE INDEX boxes_addr ON boxes (addr_id);
CREATE INDEX boxes_inventory ON boxes (inventory_id);
CREATE INDEX boxes_batch ON boxes (batch_id);
CREATE INDEX movements_invoice ON movements (invoice_id);
CREATE INDEX movements_addr_from ON movements (addr_from_id);
CREATE INDEX movements_addr_to ON movements (addr_to_id);
CREATE INDEX movement_items_movement ON movement_items (movement_id, idx);
CREATE INDEX movement_items_inventory ON movement_items (inventory_id);
CREATE INDEX movement_items_box_from ON movement_items (box_from_id);
CREATE INDEX files_entity_kind ON files (entity_id, kind);
