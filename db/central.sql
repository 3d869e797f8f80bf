-- Brevandolin 6: the central server's tables.
--
-- The maker's central MySQL database ("pluvento" by default) that every installation may
-- reach: the directory of e-mail log-ons (`contact` with its business in `company`), a copy
-- of each business's settings file (`company`.`inifile`), and the server-kept settings
-- (`userparameters`). Written for MariaDB 10.11 and MySQL 8, in the forms of db/schema.sql:
-- InnoDB, utf8mb4, every identifier quoted.
--
-- Text compares without regard to case (an e-mail address typed with other capitals finds
-- its row). `company`.`inifile` is MEDIUMTEXT: a whole settings file can outgrow the 64 KB
-- of TEXT, and a cut file would be lost data.

SET @bv_saved_sql_mode = @@SESSION.sql_mode;
SET SESSION sql_mode = 'STRICT_TRANS_TABLES,NO_ENGINE_SUBSTITUTION';

CREATE TABLE `company` (
  `id` int(11) NOT NULL AUTO_INCREMENT,
  `companyname` varchar(80),
  `inifile` mediumtext,
  PRIMARY KEY (`id`),
  KEY `companyname` (`companyname`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_danish_ci;

-- One row per e-mail log-on. `passwd` is the log-on password and `SQL_passwd` the hosted
-- database account's, both in the system's scrambled form; `activ` 1 opens the account.
CREATE TABLE `contact` (
  `id` int(11) NOT NULL AUTO_INCREMENT,
  `email` varchar(60),
  `passwd` varchar(50),
  `activ` int(11) DEFAULT '0',
  `realname` varchar(60),
  `SQL_hostname` varchar(128),
  `SQL_database` varchar(64),
  `SQL_user` varchar(64),
  `SQL_passwd` varchar(64),
  `companyid` int(11),
  PRIMARY KEY (`id`),
  KEY `email` (`email`),
  KEY `companyid` (`companyid`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_danish_ci;

-- Server-kept settings: `category` is the settings section, `parametername` the key.
-- `usertag` is the scope: 1 the whole business, 3 business and user, 5 business and
-- machine, 7 business, machine and user; rows made by an upload have none.
CREATE TABLE `userparameters` (
  `id` int(11) NOT NULL AUTO_INCREMENT,
  `company` varchar(80),
  `machine` varchar(45),
  `user` varchar(80),
  `category` varchar(45),
  `parametername` varchar(80),
  `parametervalue` varchar(255),
  `prev_value` varchar(255),
  `updated` timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  `usertag` int(11),
  PRIMARY KEY (`id`),
  KEY `company` (`company`, `machine`, `user`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_danish_ci;

SET SESSION sql_mode = @bv_saved_sql_mode;
