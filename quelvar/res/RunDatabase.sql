-- Empty run database: the build turns this into Template/Template.mdb, which every run copies.
-- fd_URL and DL_Http compare ignoring trailing blanks: values are stored with one appended.
-- fd_IsCheck: 0 found, not yet fetched; 1 fetched, a page; 2 fetched, answered with a redirect.

CREATE TABLE Deep1 (
    fd_Index INTEGER PRIMARY KEY AUTOINCREMENT,
    fd_URL TEXT COLLATE RTRIM NOT NULL DEFAULT '',
    fd_IsCheck INTEGER NOT NULL DEFAULT 0,
    fd_Time TEXT NOT NULL DEFAULT '',
    fd_Title TEXT NOT NULL DEFAULT ''
);
CREATE INDEX Deep1_URL ON Deep1 (fd_URL);
CREATE INDEX Deep1_Check ON Deep1 (fd_IsCheck, fd_Index);

CREATE TABLE Deep2 (
    fd_Index INTEGER PRIMARY KEY AUTOINCREMENT,
    fd_URL TEXT COLLATE RTRIM NOT NULL DEFAULT '',
    fd_IsCheck INTEGER NOT NULL DEFAULT 0,
    fd_Time TEXT NOT NULL DEFAULT '',
    fd_Title TEXT NOT NULL DEFAULT ''
);
CREATE INDEX Deep2_URL ON Deep2 (fd_URL);
CREATE INDEX Deep2_Check ON Deep2 (fd_IsCheck, fd_Index);

CREATE TABLE Deep3 (
    fd_Index INTEGER PRIMARY KEY AUTOINCREMENT,
    fd_URL TEXT COLLATE RTRIM NOT NULL DEFAULT '',
    fd_IsCheck INTEGER NOT NULL DEFAULT 0,
    fd_Time TEXT NOT NULL DEFAULT '',
    fd_Title TEXT NOT NULL DEFAULT ''
);
CREATE INDEX Deep3_URL ON Deep3 (fd_URL);
CREATE INDEX Deep3_Check ON Deep3 (fd_IsCheck, fd_Index);

CREATE TABLE Deep4 (
    fd_Index INTEGER PRIMARY KEY AUTOINCREMENT,
    fd_URL TEXT COLLATE RTRIM NOT NULL DEFAULT '',
    fd_IsCheck INTEGER NOT NULL DEFAULT 0,
    fd_Time TEXT NOT NULL DEFAULT '',
    fd_Title TEXT NOT NULL DEFAULT ''
);
CREATE INDEX Deep4_URL ON Deep4 (fd_URL);
CREATE INDEX Deep4_Check ON Deep4 (fd_IsCheck, fd_Index);

CREATE TABLE Deep5 (
    fd_Index INTEGER PRIMARY KEY AUTOINCREMENT,
    fd_URL TEXT COLLATE RTRIM NOT NULL DEFAULT '',
    fd_IsCheck INTEGER NOT NULL DEFAULT 0,
    fd_Time TEXT NOT NULL DEFAULT '',
    fd_Title TEXT NOT NULL DEFAULT ''
);
CREATE INDEX Deep5_URL ON Deep5 (fd_URL);
CREATE INDEX Deep5_Check ON Deep5 (fd_IsCheck, fd_Index);

CREATE TABLE DeadLink (
    DL_Http TEXT COLLATE RTRIM NOT NULL DEFAULT '',
    DL_Record TEXT NOT NULL DEFAULT ''
);
CREATE INDEX DeadLink_Http ON DeadLink (DL_Http);

CREATE TABLE SitemapInfo (
    INFO_Index INTEGER PRIMARY KEY AUTOINCREMENT,
    INFO_URL TEXT NOT NULL DEFAULT '',
    INFO_Title TEXT NOT NULL DEFAULT '',
    INFO_Weight TEXT NOT NULL DEFAULT '',
    INFO_LastTime TEXT NOT NULL DEFAULT '',
    INFO_Freq TEXT NOT NULL DEFAULT '',
    INFO_Del INTEGER NOT NULL DEFAULT 0,
    INFO_Order INTEGER
);
