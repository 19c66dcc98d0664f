-- Demo rows: a small company ready for the configuration program, with one
-- administrator (user ADMIN, password ADMIN).

-- The administrator of the suite. The password is stored in the program's encoding.
INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, Password, Administrador, EsGrupo, Grupo, UNegocio, CLASEPUSA, verproforma)
VALUES ('ADMIN', 'kv000mn', '0A127D797E', 1, 0, 'ADMINISTRADORES', '   1', '1', 1);
INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, Password, Administrador, EsGrupo)
VALUES ('ADMINISTRADORES', 'kv000mn', '', 1, 1);

-- Company data and its tax condition.
INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR, DESCRIPCION) VALUES
    ('DATOS', 'NOMBRE', 'EMPRESA DEMO S.A.', 'Razón social'),
    ('DATOS', 'CUIT', '30-71234567-1', 'CUIT de la empresa'),
    ('DATOS', 'CALLE', 'AV. CORRIENTES', 'Domicilio'),
    ('DATOS', 'NUMERO', '1234', 'Número'),
    ('DATOS', 'PISO', '5', 'Piso'),
    ('DATOS', 'DEPARTAMENTO', 'B', 'Departamento'),
    ('DATOS', 'LOCALIDAD', 'CIUDAD AUTONOMA DE BUENOS AIRES', 'Localidad'),
    ('DATOS', 'PROVINCIA', 'CAPITAL FEDERAL', 'Provincia'),
    ('DATOS', 'CPOSTAL', 'C1043AAZ', 'Código postal'),
    ('DATOS', 'PAIS', 'ARGENTINA', 'País'),
    ('DATOS', 'TELEFONO', '011 4321-0000', 'Teléfono'),
    ('DATOS', 'CONDIVAEMPRESA', '   1', 'Condición de IVA'),
    ('DATOS', 'CONDIVA', '1', 'Condición de IVA'),
    ('FECHA', 'INICIOACTIVIDADES', '01/03/2015', 'Inicio de actividades'),
    ('DATOS', 'NROINGRESOSBRUTOS', '901-123456-7', 'Ingresos brutos'),
    ('DATOS', 'UNEGOCIO', '   1', 'Unidad de negocio'),
    ('DATOS', 'RAZONSOCIALPORUNEG', 'NO', '.');

-- Modules and their menu codes.
INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR, DESCRIPCION) VALUES
    ('DATOS', 'MODULOCOMPRA', 'SI', '.'),
    ('DATOS', 'MODULOVENTA', 'SI', '.'),
    ('DATOS', 'MODULOCAJAYBANCO', 'SI', '.'),
    ('DATOS', 'MODULOSTOCK', 'SI', '.'),
    ('DATOS', 'MODULOCONTABLE', 'SI', '.'),
    ('DATOS', 'MODULOPRESUPUESTO', 'NO', '.'),
    ('DATOS', 'TITCOMPRAS', 'D50', '.'),
    ('DATOS', 'TITVENTAS', 'D60', '.'),
    ('DATOS', 'TITCAJAYBANCOS', 'D75', '.'),
    ('DATOS', 'TITSTOCK', 'D80', '.'),
    ('DATOS', 'TITCONTABLE', 'D95', '.'),
    ('DATOS', 'TITPRESUPUESTO', 'D30', '.');

-- Accounting: the current fiscal year, the chart of accounts and the cash account.
INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR, DESCRIPCION) VALUES
    ('DATOS', 'PERIODO', '2', '.'),
    ('DATOS', 'DESCRIPCION', 'EJERCICIO 2026', '.'),
    ('FECHA', '[FECHA DESDE]', '01/01/2026', '.'),
    ('FECHA', '[FECHA HASTA]', '31/12/2026', '.'),
    ('FECHA', 'FECHAOPERDESDE', '01/01/2026', '.'),
    ('FECHA', 'FECHAOPERHASTA', '31/12/2026', '.'),
    ('DATOS', 'NIVEL_1', 'CAPITULO', '.'),
    ('DATOS', 'NIVEL_2', 'SUB-CAPITULO', '.'),
    ('DATOS', 'NIVEL_3', 'RUBRO', '.'),
    ('DATOS', 'NIVEL_4', 'CUENTA', '.'),
    ('DATOS', 'DIGITOS_CAPITULO', '1', '.'),
    ('DATOS', 'DIGITOS_SUBCAPITULO', '1', '.'),
    ('DATOS', 'DIGITOS_RUBRO', '1', '.'),
    ('DATOS', 'DIGITOS_SUBRUBRO', '2', '.'),
    ('DATOS', 'DIGITOS_CUENTA', '4', '.'),
    ('DATOS', 'DIGITOS_SUBCUENTA', '0', '.'),
    ('VENTAS-FACTURACION', 'MEDIODEPAGOCONTADO', 'EF', '.'),
    ('MA_CUENTAS', 'CUENTA_CAJA', '111010001', '.'),
    ('DATOS', 'TITULOCAJA', '11101', '.'),
    ('DATOS', 'SS_CONFIDENCIALIDAD', 'NO', '.'),
    ('DATOS', 'VALIDACANTIDADPAÑOL', 'NO', '.'),
    ('DATOS', 'CANTIDADDECIMALES', '2', '.'),
    ('DATOS', 'CUENTAVENTASDEFAULTSERV', '411010001', '.'),
    ('DATOS', 'CUENTAVENTASDEFAULTINS', '411010001', '.'),
    ('DATOS', 'CUENTAVENTASDEFAULTOTROS', '411010001', '.'),
    ('DATOS', 'CUENTACPRASDEFAULTSERV', '511010001', '.'),
    ('DATOS', 'CUENTACPRASDEFAULTINS', '511010001', '.'),
    ('DATOS', 'CUENTACPRASDEFAULTOTROS', '511010001', '.');

-- The sales and purchase statistics as last installed: a daily run at 03:00 and one at the Agent's
-- start, on this company alone.
INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR, DESCRIPCION) VALUES
    ('DATOS', 'ESTHORARIO', '03:00', '.'),
    ('DATOS', 'ESTAUTOAGENT', 'SI', '.'),
    ('DATOS', 'ESTMULTIEMPRESAS', 'NO', '.'),
    ('DATOS', 'ESTBASEVINCULADA', '', '.'),
    ('DATOS', 'ESTUNEGVINCULADA', '', '.'),
    ('DATOS', 'ESTHORARIOCPRA', '03:30', '.'),
    ('DATOS', 'ESTAUTOAGENTCPRA', 'SI', '.'),
    ('DATOS', 'ESTMULTIEMPRESASCPRA', 'NO', '.'),
    ('DATOS', 'ESTBASEVINCULADACPRA', '', '.'),
    ('DATOS', 'ESTUNEGVINCULADACPRA', '', '.');

-- Colours of the focused text box: light blue background, black text.
INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES
    ('DATOS', 'CFONDO', '16774118'),
    ('DATOS', 'CLETRA', '0');

-- A small chart of accounts: headings (TITULO 1) and posting accounts (TITULO 0).
INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TITULO, CajaYBanco, CodigoOpcional, MedioDePago, Moneda) VALUES
    ('1', 'ACTIVO', 1, 0, NULL, NULL, '   1'),
    ('11', 'ACTIVO CORRIENTE', 1, 0, NULL, NULL, '   1'),
    ('111', 'CAJA Y BANCOS', 1, 0, NULL, NULL, '   1'),
    ('11101', 'CAJA', 1, 0, NULL, NULL, '   1'),
    ('111010001', 'CAJA EFECTIVO', 0, 1, 'EF', 'EF', '   1'),
    ('111010002', 'CAJA CHEQUES DE TERCEROS', 0, 1, 'CHT', 'CH', '   1'),
    ('11102', 'BANCOS', 1, 0, NULL, NULL, '   1'),
    ('111020001', 'BANCO NACION CTA. CTE.', 0, 1, NULL, NULL, '   1'),
    ('112', 'CREDITOS POR VENTAS', 1, 0, NULL, NULL, '   1'),
    ('112010001', 'DEUDORES POR VENTAS', 0, 0, NULL, NULL, '   1'),
    ('2', 'PASIVO', 1, 0, NULL, NULL, '   1'),
    ('211010001', 'PROVEEDORES', 0, 0, NULL, NULL, '   1'),
    ('4', 'INGRESOS', 1, 0, NULL, NULL, '   1'),
    ('411010001', 'VENTAS', 0, 0, NULL, NULL, '   1'),
    ('5', 'EGRESOS', 1, 0, NULL, NULL, '   1'),
    ('511010001', 'COMPRAS', 0, 0, NULL, NULL, '   1'),
    ('521010001', 'GASTOS GENERALES', 0, 0, NULL, NULL, '   1');

-- Notes and coins of the cash account.
INSERT INTO TA_MONEDAS_BILLETE (CUENTA, DENOMINACION) VALUES
    ('111010001', 20000),
    ('111010001', 10000),
    ('111010001', 2000),
    ('111010001', 1000),
    ('111010001', 500),
    ('111010001', 100);

-- Cash account of the advances to be accounted for.
INSERT INTO V_TA_CUENTASCOMISION (Tipo, Cuenta, Descripcion) VALUES ('CJ', '111010001', 'CAJA EFECTIVO');

-- One business unit, one deposit, one cash box.
INSERT INTO V_TA_UNIDADNEGOCIO (CODIGO, DESCRIPCION, razon_social, Cuit, PDV, GRUPO)
VALUES ('   1', 'CASA CENTRAL', 'EMPRESA DEMO S.A.', '', '0001', '');
INSERT INTO V_TA_DEPOSITO (IDDEPOSITO, DESCRIPCION, grupo) VALUES ('   1', 'DEPOSITO CENTRAL', '');
INSERT INTO V_TA_CAJAS (IDCajas, DESCRIPCION) VALUES ('   1', 'CAJA PRINCIPAL');
INSERT INTO V_TA_UNIDAD (IDUNIDAD, DESCRIPCION) VALUES ('UN', 'UNIDAD');

-- Menu of the main menu program: the modules and a few of their entries, all granted
-- to the administrator. None of them is an entry that the settings add themselves.
INSERT INTO TA_MENU (MENU, TITULO, CLAVE, NOMBRE, IMAGEN, PROCESO, HABILITADO) VALUES
    ('KOVO', 'D', 'D01', 'Utilidades', 'Utilidades', '', 1),
    ('KOVO', 'D01', 'D0101', 'Configuración del Sistema', 'Utilidades', 'SHELL:KV000CFG.EXE', 1),
    ('KOVO', 'D', 'D30', 'Presupuestos', 'Factura', '', 0),
    ('KOVO', 'D', 'D50', 'Compras', 'Factura', '', 1),
    ('KOVO', 'D50', 'D5001', 'Carga de Comprobantes de Compras', 'Factura', 'SHELL:KV050.EXE', 1),
    ('KOVO', 'D', 'D60', 'Ventas', 'Factura', '', 1),
    ('KOVO', 'D60', 'D6002', 'Carga de Comprobantes de Ventas', 'Factura', 'SHELL:KV060.EXE', 1),
    ('KOVO', 'D60', 'D6003', 'Facturación Por Lote', 'Factura', 'SHELL:KV061.EXE', 1),
    ('KOVO', 'D', 'D75', 'Caja y Bancos', 'Factura', '', 1),
    ('KOVO', 'D75', 'D7501', 'Movimientos de Caja', 'Factura', 'SHELL:KV075.EXE', 1),
    ('KOVO', 'D', 'D80', 'Stock', 'Stock', '', 1),
    ('KOVO', 'D80', 'D8001', 'Movimientos de Stock', 'Stock', 'SHELL:KV080.EXE', 1),
    ('KOVO', 'D', 'D95', 'Contabilidad', 'Seguridad', '', 1),
    ('KOVO', 'D95', 'D9501', 'Asientos Contables', 'Seguridad', 'SHELL:KV095.EXE', 1);

INSERT INTO TA_TAREAS (USUARIO, SISTEMA, TAREA)
SELECT 'ADMIN', 'KV000MN', CLAVE FROM TA_MENU;

-- VAT conditions, provinces, document types, currencies and conditions of sale.
INSERT INTO TA_CONDIVA (CODIGO, DESCRIPCION) VALUES
    ('   1', 'RESPONSABLE INSCRIPTO'),
    ('   2', 'RESPONSABLE NO INSCRIPTO'),
    ('   3', 'EXENTO'),
    ('   4', 'CONSUMIDOR FINAL'),
    ('   5', 'RESPONSABLE MONOTRIBUTO'),
    ('   6', 'NO RESPONSABLE'),
    ('   7', 'SUJETO NO CATEGORIZADO'),
    ('   8', 'IVA LIBERADO');
INSERT INTO TA_ESTADOS (CODIGO, DESCRIPCION) VALUES
    ('   1', 'CAPITAL FEDERAL'),
    ('   2', 'BUENOS AIRES'),
    ('   3', 'CORDOBA'),
    ('   4', 'SANTA FE'),
    ('   5', 'MENDOZA');
INSERT INTO TA_TIPODOCUMENTO (CODIGO, DESCRIPCION) VALUES
    ('  80', 'CUIT'),
    ('  86', 'CUIL'),
    ('  96', 'DNI');
INSERT INTO TA_Monedas (CODIGO, DESCRIPCION) VALUES
    ('   1', 'PESOS'),
    ('   2', 'DOLARES');
INSERT INTO V_TA_CPRA_VTA (IDCOND_CPRA_VTA, DESCRIPCION, CantidadDias, HabilitadoPara, DtoMaximo) VALUES
    ('   1', 'CONTADO', 0, 'VC', 100),
    ('   2', 'CUENTA CORRIENTE 30 DIAS', 30, 'VC', 100);

-- Sales voucher types, letters A and B, and their books for point of sale 1.
INSERT INTO TA_COMPROBANTES (CODIGO, DESCRIPCION, SISTEMA, DEBEHABER, ES, PIDEVENCIMIENTO, ModificaNumeracion, LETRAS,
                             Signo, A_SUC_DEFAULT, A_ULTIMO_NRO, A_NRO_DESDE, A_NRO_HASTA,
                             B_SUC_DEFAULT, B_ULTIMO_NRO, B_NRO_DESDE, B_NRO_HASTA) VALUES
    ('FC', 'FACTURA', 'Ventas', 'D', 'S', 0, '1', 'AB', 1, 1, 0, 1, 9999999, 1, 0, 1, 9999999),
    ('NC', 'NOTA DE CREDITO', 'Ventas', 'H', 'E', 0, '1', 'AB', -1, 1, 0, 1, 9999999, 1, 0, 1, 9999999),
    ('ND', 'NOTA DE DEBITO', 'Ventas', 'D', 'S', 0, '1', 'AB', 1, 1, 0, 1, 9999999, 1, 0, 1, 9999999);
INSERT INTO V_TA_CPTE (CODIGO, DESCRIPCION, SISTEMA, DEBEHABER, ES, PIDEVENCIMIENTO, ModificaNumeracion, LETRAS,
                       Signo, UNEGOCIO, TALONARIO, A_SUC_DEFAULT, A_ULTIMO_NRO, A_NRO_DESDE, A_NRO_HASTA,
                       B_SUC_DEFAULT, B_ULTIMO_NRO, B_NRO_DESDE, B_NRO_HASTA) VALUES
    ('FC', 'FACTURA', 'Ventas', 'D', 'S', 0, '1', 'AB', 1, '   1', 1, 1, 0, 1, 9999999, 1, 0, 1, 9999999),
    ('NC', 'NOTA DE CREDITO', 'Ventas', 'H', 'E', 0, '1', 'AB', -1, '   1', 1, 1, 0, 1, 9999999, 1, 0, 1, 9999999),
    ('ND', 'NOTA DE DEBITO', 'Ventas', 'D', 'S', 0, '1', 'AB', 1, '   1', 1, 1, 0, 1, 9999999, 1, 0, 1, 9999999);

------------------------------------------------------------------------------------------
-- Accounting: fiscal years, vouchers, sub-journals, journal entries and exchange rates
------------------------------------------------------------------------------------------

-- Two fiscal years: 2025, closed, and 2026, the current one (setting PERIODO).
INSERT INTO MV_EJERCICIOS (PERIODO, Descripcion, [Fecha DESDE], [Fecha Hasta], Cerrado, Cancelacion, Cierre) VALUES
    (1, 'EJERCICIO 2025', '2025-01-01 00:00:00', '2025-12-31 00:00:00', 1, 0, 1),
    (2, 'EJERCICIO 2026', '2026-01-01 00:00:00', '2026-12-31 00:00:00', 0, 0, 0);

-- The company works with several currencies: every new fiscal year gets its exchange-rate days.
INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR, DESCRIPCION) VALUES
    ('DATOS', 'USAMULTILESMONEDAS', 'SI', '.');

-- The VAT account of the sales entries.
INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TITULO, Moneda) VALUES
    ('21', 'PASIVO CORRIENTE', 1, '   1'),
    ('213010001', 'IVA DEBITO FISCAL', 0, '   1');

-- Purchase invoices (received: no numbering of their own, letters A, B and C) and receipts (letter X,
-- numbered by the company, whose duplicates take the next number).
INSERT INTO TA_COMPROBANTES (CODIGO, DESCRIPCION, SISTEMA, DEBEHABER, ES, PIDEVENCIMIENTO, ModificaNumeracion, LETRAS,
                             Signo, X_SUC_DEFAULT, X_ULTIMO_NRO, X_NRO_DESDE, X_NRO_HASTA) VALUES
    ('FCC', 'FACTURA DE COMPRA', 'Compras', 'H', 'E', 1, '1', 'ABC', 1, NULL, NULL, NULL, NULL),
    ('RC', 'RECIBO', 'Caja y Bancos', 'H', 'E', 0, 'FALSO', 'X', 1, 1, 10, 1, 99999999);
INSERT INTO V_TA_CPTE (CODIGO, DESCRIPCION, SISTEMA, DEBEHABER, ES, PIDEVENCIMIENTO, ModificaNumeracion, LETRAS,
                       Signo, UNEGOCIO, TALONARIO, X_SUC_DEFAULT, X_ULTIMO_NRO, X_NRO_DESDE, X_NRO_HASTA) VALUES
    ('RC', 'RECIBO', 'Caja y Bancos', 'H', 'E', 0, 'FALSO', 'X', 1, '   1', 1, 1, 10, 1, 99999999);

-- The sub-journals and the voucher codes each registers; December 2025 of the sales sub-journal is
-- summarised.
INSERT INTO MA_SUBDIARIOSCOMPROBANTES (SUBDIARIO, TC) VALUES
    ('VEN', 'FC'), ('VEN', 'NC'), ('VEN', 'ND'), ('CPR', 'FCC'), ('CAJ', 'RC');
INSERT INTO MV_CONTROL_AS_RES (SUBDIARIO, ID, PERIODO, Fecha_Desde, Fecha_Hasta, Anulado) VALUES
    ('VEN', 1, 1, '2025-12-01 00:00:00', '2025-12-31 00:00:00', 0);

-- Entries on both sides of the turn of the year: the last sales of 2025 with the year's adjustment,
-- and the first sales, purchase and receipt of 2026.
INSERT INTO MV_ASIENTOS (TIPO_REG, PERIODO, MES_OPERATIVO, [NUMERO ASIENTO], FECHA, [DEBE-HABER], CUENTA, Importe,
                         Detalle, TC, SUCURSAL, NUMERO, LETRA, CABCUENTA, CabImporte, ESRESUMEN, EsAjuste,
                         Ajuste_Hasta) VALUES
    ('VEN', 1, 12, 45, '2025-12-30 00:00:00', 'D', '112010001', 1210, 'FACTURA A 0001-00000123', 'FC', 1, 123, 'A',
     '112010001', 1210, 0, 0, NULL),
    ('VEN', 1, 12, 45, '2025-12-30 00:00:00', 'H', '411010001', 1000, 'FACTURA A 0001-00000123', 'FC', 1, 123, 'A',
     '112010001', 1210, 0, 0, NULL),
    ('VEN', 1, 12, 45, '2025-12-30 00:00:00', 'H', '213010001', 210, 'FACTURA A 0001-00000123', 'FC', 1, 123, 'A',
     '112010001', 1210, 0, 0, NULL),
    ('', 1, 12, 46, '2025-12-31 00:00:00', 'D', '521010001', 100, 'AJUSTE DE CIERRE', NULL, NULL, NULL, NULL,
     NULL, 100, 0, 1, '2025-12-31 00:00:00'),
    ('', 1, 12, 46, '2025-12-31 00:00:00', 'H', '111010001', 100, 'AJUSTE DE CIERRE', NULL, NULL, NULL, NULL,
     NULL, 100, 0, 1, '2025-12-31 00:00:00'),
    ('VEN', 2, 1, 1, '2026-01-02 00:00:00', 'D', '112010001', 605, 'FACTURA A 0001-00000124', 'FC', 1, 124, 'A',
     '112010001', 605, 0, 0, NULL),
    ('VEN', 2, 1, 1, '2026-01-02 00:00:00', 'H', '411010001', 500, 'FACTURA A 0001-00000124', 'FC', 1, 124, 'A',
     '112010001', 605, 0, 0, NULL),
    ('VEN', 2, 1, 1, '2026-01-02 00:00:00', 'H', '213010001', 105, 'FACTURA A 0001-00000124', 'FC', 1, 124, 'A',
     '112010001', 605, 0, 0, NULL),
    ('CPR', 2, 1, 1, '2026-01-03 00:00:00', 'D', '511010001', 800, 'FACTURA B 0003-00004567', 'FCC', 3, 4567, 'B',
     '211010001', 800, 0, 0, NULL),
    ('CPR', 2, 1, 1, '2026-01-03 00:00:00', 'H', '211010001', 800, 'FACTURA B 0003-00004567', 'FCC', 3, 4567, 'B',
     '211010001', 800, 0, 0, NULL),
    ('CAJ', 2, 1, 1, '2026-01-05 00:00:00', 'D', '111010001', 1210, 'RECIBO X 0001-00000010', 'RC', 1, 10, 'X',
     '112010001', 1210, 0, 0, NULL),
    ('CAJ', 2, 1, 1, '2026-01-05 00:00:00', 'H', '112010001', 1210, 'RECIBO X 0001-00000010', 'RC', 1, 10, 'X',
     '112010001', 1210, 0, 0, NULL);

-- Exchange rates of the first working days of 2026 (currency 1 is the peso, currency 2 the dollar).
INSERT INTO TA_COTIZACION (FECHA_HORA, Moneda1, Moneda2, moneda3, moneda4, moneda5) VALUES
    ('2026-01-02 00:00:00', 1, 1455.50, 1, 1, 1),
    ('2026-01-05 00:00:00', 1, 1460.00, 1, 1, 1),
    ('2026-01-06 00:00:00', 1, 1462.25, 1, 1, 1),
    ('2026-01-07 00:00:00', 1, 1458.75, 1, 1, 1);

-- Electronic invoicing: the installation invoices from point of sale 1 against the tax authority's
-- test services; the entrance-fees application sells its fees as the "APP" articles below.
INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR, DESCRIPCION) VALUES
    ('DATOS', 'WSFE_CUIT', '30712345671', 'CUIT para la factura electrónica'),
    ('DATOS', 'WSAA_URL', 'https://wsaahomo.afip.gov.ar/ws/services/LoginCms?wsdl', 'URL de WSAA'),
    ('DATOS', 'WSFE_URL', 'https://wswhomo.afip.gov.ar/wsfev1/service.asmx?WSDL', 'URL de WSFE'),
    ('DATOS', 'PV_EFACTURA', '1', 'Punto de venta de la factura electrónica'),
    ('DATOS', 'COPIAS_EFACTURA', '2', 'Copias de la factura electrónica'),
    ('DATOS', 'FECHAINICIOEFACQR', '01/03/2021', 'Fecha inicial de impresión del QR'),
    ('DATOS', 'ING_MAYOR', '1500', 'Entrada de adultos'),
    ('DATOS', 'ING_MENOR', '750', 'Entrada de menores'),
    ('DATOS', 'ING_JUBILADO', '500', 'Entrada de jubilados'),
    ('DATOS', 'ING_ESTACIONAMIENTO', '1200.5', 'Estacionamiento'),
    ('DATOS', 'HOTEL_CANTHAB', '40', 'Cantidad de parcelas'),
    ('DATOS', 'INGCOD_MAYOR', 'ING001', 'Artículo de la entrada de adultos'),
    ('DATOS', 'INGCOD_MENOR', 'ING002', 'Artículo de la entrada de menores'),
    ('DATOS', 'INGCOD_JUBILADO', 'ING003', 'Artículo de la entrada de jubilados');
INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, Presentacion) VALUES
    ('ING001', 'ENTRADA ADULTO', 'APP'),
    ('ING002', 'ENTRADA MENOR', 'APP'),
    ('ING003', 'ENTRADA JUBILADO', 'APP');
