-- Database layout, version 24, for SQLite.
--
-- Declared types are read by the data-set layer to know each column's kind and
-- size: TINYINT byte, SMALLINT int16, INT int32, INTEGER only for autonumber
-- keys, DOUBLE, VARCHAR(n), TEXT memo, DATETIME (stored as text
-- "YYYY-MM-DD HH:MM:SS"), BLOB. See schema/README.md.
--
-- Every statement ends with ";" at the end of a line; no statement contains
-- another ";" (the template builder splits the script there).

------------------------------------------------------------------------------
-- System
------------------------------------------------------------------------------

CREATE TABLE SysMConfig (
  ConfigID INT NOT NULL PRIMARY KEY,
  DatabaseVersion INT
);

CREATE TABLE SysMParam (
  ParamID INT NOT NULL,
  ParamIndex INT NOT NULL,
  ParamGroup VARCHAR(255),
  ParamName VARCHAR(255),
  ParamValue VARCHAR(255),
  PRIMARY KEY (ParamID, ParamIndex)
);

CREATE TABLE SysMUser (
  UserID INTEGER PRIMARY KEY AUTOINCREMENT,
  UserLogin VARCHAR(20) COLLATE NOCASE UNIQUE,
  UserPassword VARCHAR(10),
  UserName VARCHAR(80),
  UserDescription VARCHAR(80),
  PersonID INT,
  Version VARCHAR(14),
  UpdateUserID SMALLINT
);

CREATE TABLE SysTUserPermit (
  UserID INT NOT NULL,
  ModuleID SMALLINT NOT NULL,
  PermitID INT,
  Version VARCHAR(14),
  UpdateUserID SMALLINT,
  PRIMARY KEY (UserID, ModuleID)
);

CREATE TABLE SysBModule (
  ModuleID SMALLINT NOT NULL PRIMARY KEY,
  ModuleName VARCHAR(255),
  Vorn INT
);

CREATE TABLE SysBPermit (
  PermitID INT NOT NULL PRIMARY KEY,
  PermitName VARCHAR(255)
);

------------------------------------------------------------------------------
-- Common: persons, addresses, the school
------------------------------------------------------------------------------

CREATE TABLE ComMPerson (
  PersonID INTEGER PRIMARY KEY AUTOINCREMENT,
  PersonTypeID TINYINT,
  PersonCode VARCHAR(13) COLLATE NOCASE,
  PrefixID SMALLINT,
  FirstName VARCHAR(30),
  LastName VARCHAR(40),
  GenderID TINYINT,
  BloodID TINYINT,
  PID VARCHAR(13),
  BirthDate DATETIME,
  NationID TINYINT,
  LineageID TINYINT,
  ReligionID TINYINT,
  SchoolID INT,
  Version VARCHAR(14),
  UserID SMALLINT,
  ActiveStatus TINYINT DEFAULT 1
);

CREATE UNIQUE INDEX ComMPerson_TypeCode ON ComMPerson (PersonTypeID, PersonCode);
CREATE INDEX ComMPerson_PID ON ComMPerson (PID);

CREATE TABLE ComMAddress (
  PersonID INT NOT NULL PRIMARY KEY,
  RHomeCode VARCHAR(11),
  RHomeNo VARCHAR(80),
  RGroupNo SMALLINT,
  RSoi VARCHAR(50),
  RRoad VARCHAR(50),
  RProvinceID TINYINT,
  RDistrictID SMALLINT,
  RTambonID INT,
  RPostCode VARCHAR(5),
  HomeCode VARCHAR(11),
  HomeNo VARCHAR(80),
  GroupNo SMALLINT,
  Soi VARCHAR(50),
  Road VARCHAR(50),
  ProvinceID TINYINT,
  DistrictID SMALLINT,
  TambonID INT,
  PostCode VARCHAR(5),
  Tel VARCHAR(30),
  Mobile VARCHAR(30),
  Email VARCHAR(100),
  Version VARCHAR(14),
  UserID SMALLINT
);

CREATE TABLE ComMPersonPicture (
  PersonID INT NOT NULL PRIMARY KEY,
  Picture BLOB,
  Version VARCHAR(14),
  UserID SMALLINT
);

CREATE TABLE ComMSchool (
  SchoolID INTEGER PRIMARY KEY AUTOINCREMENT,
  SchoolCode VARCHAR(10) COLLATE NOCASE,
  SchooPrefix VARCHAR(20),
  SchoolName VARCHAR(100),
  Department VARCHAR(100),
  AcademicArea VARCHAR(100),
  RegisterName VARCHAR(80),
  PP4Name VARCHAR(80),
  DirectorName VARCHAR(80),
  DirectorPostID TINYINT,
  AcademicName VARCHAR(255),
  AcademicPostName VARCHAR(255),
  HomeCode VARCHAR(11),
  HomeNo VARCHAR(80),
  GroupNo SMALLINT,
  Soi VARCHAR(50),
  Road VARCHAR(50),
  ProvinceID TINYINT,
  DistrictID SMALLINT,
  TambonID INT,
  PostCode VARCHAR(5),
  Tel VARCHAR(80),
  Fax VARCHAR(50),
  WebSite VARCHAR(80),
  Email VARCHAR(80),
  EstablishDate DATETIME,
  UTMX DOUBLE,
  UTMY DOUBLE,
  UTMZone SMALLINT,
  ComputerTeachQuantity SMALLINT,
  ComputerManageQuantity SMALLINT,
  Term1Date VARCHAR(5),
  Term2Date VARCHAR(5),
  PermitDate VARCHAR(5),
  GenderSorting INT,
  Spliter VARCHAR(255),
  Picture BLOB,
  Version VARCHAR(14),
  UserID SMALLINT
);

------------------------------------------------------------------------------
-- Common reference tables
------------------------------------------------------------------------------

CREATE TABLE ComBPrefix (
  PrefixID SMALLINT NOT NULL PRIMARY KEY,
  PrefixName VARCHAR(60) COLLATE NOCASE,
  PrefixSName VARCHAR(30) COLLATE NOCASE,
  Version VARCHAR(14),
  UserID SMALLINT,
  ActiveStatus TINYINT DEFAULT 1
);

CREATE TABLE ComBGender (
  GenderID TINYINT NOT NULL PRIMARY KEY,
  GenderName VARCHAR(10) COLLATE NOCASE,
  GenderNameEng VARCHAR(10) COLLATE NOCASE,
  Version VARCHAR(14),
  UserID SMALLINT,
  ActiveStatus TINYINT DEFAULT 1
);

CREATE TABLE ComBNation (
  NationID TINYINT NOT NULL PRIMARY KEY,
  NationName VARCHAR(60) COLLATE NOCASE,
  NationNameEng VARCHAR(80) COLLATE NOCASE,
  Version VARCHAR(14),
  UserID SMALLINT,
  ActiveStatus TINYINT DEFAULT 1
);

CREATE TABLE ComBLineage (
  LineageID TINYINT NOT NULL PRIMARY KEY,
  LineageName VARCHAR(50) COLLATE NOCASE,
  Version VARCHAR(14),
  UserID SMALLINT,
  ActiveStatus TINYINT DEFAULT 1
);

CREATE TABLE ComBReligion (
  ReligionID TINYINT NOT NULL PRIMARY KEY,
  ReligionName VARCHAR(60) COLLATE NOCASE,
  ReligionNameEng VARCHAR(80) COLLATE NOCASE,
  Version VARCHAR(14),
  UserID SMALLINT,
  ActiveStatus TINYINT DEFAULT 1
);

CREATE TABLE ComBBlood (
  BloodID TINYINT NOT NULL PRIMARY KEY,
  BloodName VARCHAR(10) COLLATE NOCASE,
  BloodNameEng VARCHAR(10) COLLATE NOCASE,
  Version VARCHAR(14),
  UserID SMALLINT,
  ActiveStatus TINYINT DEFAULT 1
);

CREATE TABLE ComBProvince (
  ProvinceID TINYINT NOT NULL PRIMARY KEY,
  ProvinceName VARCHAR(60) COLLATE NOCASE,
  ProvinceNameEng VARCHAR(60) COLLATE NOCASE,
  Version VARCHAR(14),
  UserID SMALLINT,
  ActiveStatus TINYINT DEFAULT 1
);

CREATE TABLE ComBDistrict (
  DistrictID SMALLINT NOT NULL PRIMARY KEY,
  ProvinceID TINYINT,
  DistrictName VARCHAR(60) COLLATE NOCASE,
  Version VARCHAR(14),
  UserID SMALLINT,
  ActiveStatus TINYINT DEFAULT 1
);

CREATE INDEX ComBDistrict_Province ON ComBDistrict (ProvinceID);

CREATE TABLE ComBTambon (
  TambonID INT NOT NULL PRIMARY KEY,
  DistrictID SMALLINT,
  ProvinceID TINYINT,
  TambonName VARCHAR(60) COLLATE NOCASE,
  Version VARCHAR(14),
  UserID SMALLINT,
  ActiveStatus TINYINT DEFAULT 1
);

CREATE INDEX ComBTambon_District ON ComBTambon (DistrictID);
CREATE INDEX ComBTambon_Province ON ComBTambon (ProvinceID);

CREATE TABLE ComBDirectorPost (
  DirectorPostID TINYINT NOT NULL PRIMARY KEY,
  DirectorPostName VARCHAR(150) COLLATE NOCASE,
  DirectorPostNameEng VARCHAR(150) COLLATE NOCASE,
  Version VARCHAR(14),
  UserID SMALLINT,
  ActiveStatus TINYINT DEFAULT 1
);

CREATE TABLE ComBPersonType (
  PersonTypeID TINYINT NOT NULL PRIMARY KEY,
  PersonTypeName VARCHAR(255) COLLATE NOCASE,
  Version VARCHAR(14),
  UserID SMALLINT,
  ActiveStatus TINYINT DEFAULT 1
);

------------------------------------------------------------------------------
-- School facilities and finance
------------------------------------------------------------------------------

CREATE TABLE SchBAreaType (
  AreaTypeID TINYINT NOT NULL PRIMARY KEY,
  AreaTypeName VARCHAR(255) COLLATE NOCASE,
  Version VARCHAR(14),
  UserID SMALLINT,
  ActiveStatus TINYINT DEFAULT 1
);

CREATE TABLE SchTArea (
  SchoolID INT NOT NULL,
  AreaTypeID TINYINT NOT NULL,
  Rai INT NOT NULL,
  Ngan INT NOT NULL,
  Va DOUBLE,
  PRIMARY KEY (SchoolID, AreaTypeID, Rai, Ngan)
);

CREATE TABLE SchTBuilding (
  SchoolID INT NOT NULL,
  BuildingType VARCHAR(255) NOT NULL,
  BuildingQuantity INT,
  PRIMARY KEY (SchoolID, BuildingType)
);

CREATE TABLE SchTReward (
  SchoolID INT NOT NULL,
  RewardYear SMALLINT NOT NULL,
  RewardName VARCHAR(255) NOT NULL,
  RewardSource VARCHAR(255) NOT NULL,
  PRIMARY KEY (SchoolID, RewardYear, RewardName, RewardSource)
);

CREATE TABLE SchTRoom (
  SchoolID INT NOT NULL,
  RoomType VARCHAR(255) NOT NULL,
  RoomQuantity INT,
  PRIMARY KEY (SchoolID, RoomType)
);

CREATE TABLE FinBReceiveType (
  ReceiveTypeID SMALLINT NOT NULL PRIMARY KEY,
  ReceiveTypeName VARCHAR(255) COLLATE NOCASE,
  Version VARCHAR(14),
  UserID SMALLINT,
  ActiveStatus TINYINT DEFAULT 1
);

------------------------------------------------------------------------------
-- Student identity card design
------------------------------------------------------------------------------

CREATE TABLE VrkMCardDesign (
  CardID INTEGER PRIMARY KEY AUTOINCREMENT,
  SchoolName VARCHAR(255),
  SchoolAddress VARCHAR(255),
  PermitName VARCHAR(255),
  IssueDate DATETIME,
  ExpiryDate DATETIME,
  LFT16 VARCHAR(255),
  LFT17 VARCHAR(255),
  LFT18 VARCHAR(255),
  LFT19 VARCHAR(255),
  LFT20 VARCHAR(255),
  LBT8 VARCHAR(255),
  LBT9 VARCHAR(255),
  LBT10 VARCHAR(255),
  LBT11 VARCHAR(255),
  LBT12 VARCHAR(255),
  CardFrontPicture BLOB,
  CardBackPicture BLOB,
  CardLogoPicture BLOB,
  CardFrontStatus INT,
  CardBackStatus INT,
  Version VARCHAR(14),
  UserID SMALLINT
);

CREATE TABLE VrkTCardDesignDetail (
  CardID INT NOT NULL,
  SideID SMALLINT NOT NULL,
  LabelIndex SMALLINT NOT NULL,
  PostLeft INT,
  PostTop INT,
  FontSize INT,
  ActiveStatus TINYINT DEFAULT 1,
  PRIMARY KEY (CardID, SideID, LabelIndex)
);

------------------------------------------------------------------------------
-- Registration reference tables
------------------------------------------------------------------------------

CREATE TABLE RegBClass (
  ClassID TINYINT NOT NULL PRIMARY KEY,
  ClassName VARCHAR(30) COLLATE NOCASE,
  ClassSName VARCHAR(20) COLLATE NOCASE,
  ClassNameEng VARCHAR(30) COLLATE NOCASE,
  CurriculumID TINYINT,
  ClassNo TINYINT,
  ClassLevel TINYINT,
  Version VARCHAR(14),
  UserID SMALLINT,
  ActiveStatus TINYINT DEFAULT 1
);

CREATE TABLE RegBCurriculum (
  CurriculumID TINYINT NOT NULL PRIMARY KEY,
  CurriculumName VARCHAR(60) COLLATE NOCASE,
  Requirments TEXT,
  RequirmentsEng TEXT,
  Version VARCHAR(14),
  UserID SMALLINT,
  ActiveStatus TINYINT DEFAULT 1
);

CREATE TABLE RegBMajor (
  MajorID TINYINT NOT NULL PRIMARY KEY,
  MajorName VARCHAR(50) COLLATE NOCASE,
  MajorSName VARCHAR(10) COLLATE NOCASE,
  MajorNameEng VARCHAR(80) COLLATE NOCASE,
  ScienceStatus TINYINT DEFAULT 0,
  Version VARCHAR(14),
  UserID SMALLINT,
  ActiveStatus TINYINT DEFAULT 1
);

CREATE TABLE RegBRoom (
  RoomID TINYINT NOT NULL PRIMARY KEY,
  RoomName VARCHAR(50) COLLATE NOCASE,
  Version VARCHAR(14),
  UserID SMALLINT,
  ActiveStatus TINYINT DEFAULT 1
);

CREATE TABLE RegBTerm (
  TermID TINYINT NOT NULL PRIMARY KEY,
  TermName VARCHAR(50) COLLATE NOCASE,
  Version VARCHAR(14),
  UserID SMALLINT,
  ActiveStatus TINYINT DEFAULT 1
);

CREATE TABLE RegBAssess (
  AssessID TINYINT NOT NULL PRIMARY KEY,
  AssessName VARCHAR(20) COLLATE NOCASE,
  Version VARCHAR(14),
  UserID SMALLINT,
  ActiveStatus TINYINT DEFAULT 1
);

CREATE TABLE RegBCause (
  CauseID TINYINT NOT NULL PRIMARY KEY,
  CauseName VARCHAR(60) COLLATE NOCASE,
  Version VARCHAR(14),
  UserID SMALLINT,
  ActiveStatus TINYINT DEFAULT 1
);

CREATE TABLE RegBClassOld (
  ClassID TINYINT NOT NULL PRIMARY KEY,
  ClassSName VARCHAR(50) COLLATE NOCASE,
  Version VARCHAR(14),
  UserID SMALLINT,
  ActiveStatus TINYINT DEFAULT 1
);

CREATE TABLE RegBCripple (
  CrippleID TINYINT NOT NULL PRIMARY KEY,
  CrippleName VARCHAR(40) COLLATE NOCASE,
  Version VARCHAR(14),
  UserID SMALLINT,
  ActiveStatus TINYINT DEFAULT 1
);

CREATE TABLE RegBDecision (
  DecisionID TINYINT NOT NULL PRIMARY KEY,
  DecisionName VARCHAR(20) COLLATE NOCASE,
  Version VARCHAR(14),
  UserID SMALLINT,
  ActiveStatus TINYINT DEFAULT 1
);

CREATE TABLE RegBEntrance (
  EntranceID TINYINT NOT NULL PRIMARY KEY,
  EntranceName VARCHAR(50) COLLATE NOCASE,
  Version VARCHAR(14),
  UserID SMALLINT,
  ActiveStatus TINYINT DEFAULT 1
);

CREATE TABLE RegBGrade (
  GradeID TINYINT NOT NULL PRIMARY KEY,
  GradeName VARCHAR(255) COLLATE NOCASE,
  CalCreditStudyStatus INT,
  CalGPAStatus INT,
  XCredit DOUBLE,
  Version VARCHAR(14),
  UserID SMALLINT,
  ActiveStatus TINYINT DEFAULT 1
);

CREATE TABLE RegBMarry (
  MarryID TINYINT NOT NULL PRIMARY KEY,
  MarryName VARCHAR(40) COLLATE NOCASE,
  Version VARCHAR(14),
  UserID SMALLINT,
  ActiveStatus TINYINT DEFAULT 1
);

CREATE TABLE RegBOccupation (
  OccupationID TINYINT NOT NULL PRIMARY KEY,
  OccupationName VARCHAR(30) COLLATE NOCASE,
  Version VARCHAR(14),
  UserID SMALLINT,
  ActiveStatus TINYINT DEFAULT 1
);

CREATE TABLE RegBRelation (
  RelationID TINYINT NOT NULL PRIMARY KEY,
  RelationName VARCHAR(40) COLLATE NOCASE,
  Version VARCHAR(14),
  UserID SMALLINT,
  ActiveStatus TINYINT DEFAULT 1
);

CREATE TABLE RegBSubjectGroup (
  SubjectGroupID TINYINT NOT NULL PRIMARY KEY,
  SubjectGroupName VARCHAR(60) COLLATE NOCASE,
  Version VARCHAR(14),
  UserID SMALLINT,
  ActiveStatus TINYINT DEFAULT 1
);

CREATE TABLE RegBSubjectSubGroup (
  SubjectSubGroupID SMALLINT NOT NULL PRIMARY KEY,
  SubjectGroupID TINYINT,
  SubjectSubGroupName VARCHAR(255) COLLATE NOCASE,
  Version VARCHAR(14),
  UserID SMALLINT,
  ActiveStatus TINYINT DEFAULT 1
);

CREATE TABLE RegBSubjectType (
  SubjectTypeID TINYINT NOT NULL PRIMARY KEY,
  SubjectTypeName VARCHAR(255) COLLATE NOCASE,
  Version VARCHAR(14),
  UserID SMALLINT,
  ActiveStatus TINYINT DEFAULT 1
);

CREATE TABLE RegBStudyGroup (
  StudyGroupID SMALLINT NOT NULL PRIMARY KEY,
  StudyGroupName VARCHAR(255) COLLATE NOCASE,
  Version VARCHAR(14),
  UserID SMALLINT,
  ActiveStatus TINYINT DEFAULT 1
);

CREATE TABLE RegBScoreGrade (
  ScoreGradeID TINYINT NOT NULL PRIMARY KEY,
  ScoreGradeName VARCHAR(255) COLLATE NOCASE,
  Version VARCHAR(14),
  UserID SMALLINT,
  ActiveStatus TINYINT DEFAULT 1
);

CREATE TABLE RegBTranspose (
  TransposeID TINYINT NOT NULL PRIMARY KEY,
  TransposeName VARCHAR(255) COLLATE NOCASE,
  Version VARCHAR(14),
  UserID SMALLINT,
  ActiveStatus TINYINT DEFAULT 1
);

CREATE TABLE RegBDispose (
  DisposeID TINYINT NOT NULL PRIMARY KEY,
  DisposeName VARCHAR(255) COLLATE NOCASE,
  Version VARCHAR(14),
  UserID SMALLINT,
  ActiveStatus TINYINT DEFAULT 1
);

------------------------------------------------------------------------------
-- Registration: students, classes, subjects, transcripts
------------------------------------------------------------------------------

CREATE TABLE RegMStudent (
  PersonID INT NOT NULL PRIMARY KEY,
  FatherPrefixID SMALLINT,
  FatherFirstName VARCHAR(30),
  FatherLastName VARCHAR(40),
  FatherPID VARCHAR(13),
  FatherOccupationID TINYINT,
  FatherCrippleID TINYINT,
  FatherSalary INT,
  FatherTel VARCHAR(40),
  FatherNameEng VARCHAR(255),
  MotherPrefixID SMALLINT,
  MotherFirstName VARCHAR(30),
  MotherLastName VARCHAR(40),
  MotherPID VARCHAR(13),
  MotherOccupationID TINYINT,
  MotherCrippleID TINYINT,
  MotherSalary INT,
  MotherTel VARCHAR(40),
  MotherNameEng VARCHAR(255),
  GuardianPrefixID SMALLINT,
  GuardianFirstName VARCHAR(30),
  GuardianLastName VARCHAR(40),
  GuardianPID VARCHAR(13),
  GuardianOccupationID TINYINT,
  GuardianSalary INT,
  GuardianTel VARCHAR(40),
  RelationID TINYINT,
  CrippleID TINYINT,
  Tall DOUBLE,
  Weight DOUBLE,
  MarryID TINYINT,
  Brother TINYINT,
  StudyBrother TINYINT,
  NickName VARCHAR(20),
  Talent VARCHAR(100),
  Remark TEXT,
  Version VARCHAR(14),
  UserID SMALLINT
);

CREATE TABLE RegTEducation (
  PersonID INT NOT NULL,
  CurriculumID TINYINT NOT NULL,
  MajorID TINYINT,
  PP1SET VARCHAR(10),
  PP1NO VARCHAR(10),
  PP4NO VARCHAR(10),
  StartDate DATETIME,
  EntranceID TINYINT,
  PermitDate DATETIME,
  EndDate DATETIME,
  CauseID TINYINT DEFAULT 0,
  OldSchoolName VARCHAR(100),
  OldSchoolDistrictID SMALLINT,
  OldSchoolProvinceID TINYINT,
  OldSchoolClassID TINYINT,
  OldGPA VARCHAR(4),
  CreditEarned VARCHAR(10),
  AssessLiteratureID TINYINT DEFAULT 0,
  AssessQualityID TINYINT DEFAULT 0,
  AssessActivityID TINYINT DEFAULT 0,
  DecisionSubjectNormalID TINYINT DEFAULT 0,
  DecisionSubjectExtendID TINYINT DEFAULT 0,
  DecisionLiteratureID TINYINT DEFAULT 0,
  DecisionQualityID TINYINT DEFAULT 0,
  DecisionActivityID TINYINT DEFAULT 0,
  ThaiScore DOUBLE,
  MathScore DOUBLE,
  ScienceScore DOUBLE,
  SocialScore DOUBLE,
  HealthScore DOUBLE,
  ArtScore DOUBLE,
  JobScore DOUBLE,
  EngScore DOUBLE,
  ONetGPA DOUBLE,
  NationResult TEXT,
  Remark TEXT,
  OldSchoolNameEng VARCHAR(100),
  RemarkEng TEXT,
  Version VARCHAR(14),
  UserID SMALLINT,
  RemarkPP3 TEXT,
  PRIMARY KEY (PersonID, CurriculumID)
);

CREATE TABLE RegTClassRoom (
  PersonID INT NOT NULL,
  AcademicYear SMALLINT NOT NULL,
  ClassID TINYINT,
  RoomID TINYINT,
  OrderNumber TINYINT,
  Version VARCHAR(14),
  UserID SMALLINT,
  ActiveStatus TINYINT DEFAULT 1,
  PRIMARY KEY (PersonID, AcademicYear)
);

CREATE INDEX RegTClassRoom_YearClassRoom ON RegTClassRoom (AcademicYear, ClassID, RoomID);

CREATE TABLE RegMSubject (
  SubjectID INTEGER PRIMARY KEY AUTOINCREMENT,
  CurriculumID TINYINT,
  AcademicYear SMALLINT,
  SubjectCode VARCHAR(255) COLLATE NOCASE,
  ReportSubjectCode VARCHAR(255),
  SubjectName VARCHAR(255),
  SubjectCodeEng VARCHAR(255),
  SubjectNameEng VARCHAR(255),
  Credits DOUBLE,
  SubjectHours INT,
  WeekHours DOUBLE,
  SubjectTypeID TINYINT,
  SubjectGroupID TINYINT,
  SubjectSubGroupID SMALLINT,
  SchoolID INT,
  Version VARCHAR(14),
  UserID SMALLINT
);

CREATE INDEX RegMSubject_CurriculumYearCode ON RegMSubject (CurriculumID, AcademicYear, SubjectCode);

CREATE TABLE RegTTranscript (
  PersonID INT NOT NULL,
  SubjectID INT NOT NULL,
  AcademicYear SMALLINT,
  TermID TINYINT NOT NULL,
  GradeID TINYINT,
  ReGradeID TINYINT,
  ReStudyGradeID TINYINT,
  AssessLiteratureID TINYINT,
  AssessQualityID TINYINT,
  Version VARCHAR(14),
  UserID SMALLINT,
  PRIMARY KEY (PersonID, SubjectID, TermID)
);

CREATE INDEX RegTTranscript_Subject ON RegTTranscript (SubjectID);

CREATE TABLE RegMCourse (
  CourseID INTEGER PRIMARY KEY AUTOINCREMENT,
  AcademicYear SMALLINT,
  CurriculumID TINYINT,
  CourseName VARCHAR(255) COLLATE NOCASE
);

CREATE TABLE RegTCourseDetail (
  CourseID INT NOT NULL,
  SubjectID INT NOT NULL,
  PRIMARY KEY (CourseID, SubjectID)
);

CREATE TABLE RegTHeadRoom (
  AcademicYear SMALLINT NOT NULL,
  ClassID TINYINT NOT NULL,
  RoomID TINYINT NOT NULL,
  PersonID INT,
  PRIMARY KEY (AcademicYear, ClassID, RoomID)
);

CREATE TABLE RegTNameChange (
  PersonID INT NOT NULL,
  CurriculumID TINYINT NOT NULL,
  RelationID TINYINT NOT NULL,
  PRIMARY KEY (CurriculumID, PersonID, RelationID)
);

CREATE TABLE RegTTeach (
  StudyGroupID SMALLINT NOT NULL,
  SubjectID INT NOT NULL,
  AcademicYear SMALLINT,
  TermID TINYINT NOT NULL,
  ClassID TINYINT NOT NULL,
  RoomID TINYINT NOT NULL,
  PersonID INT,
  Person2ID INT,
  Person3ID INT,
  PRIMARY KEY (StudyGroupID, SubjectID, TermID, ClassID, RoomID)
);

CREATE TABLE RegTPP2Design (
  PP2DesignID INTEGER PRIMARY KEY AUTOINCREMENT,
  FieldName VARCHAR(50),
  PostLeft INT,
  PostTop INT,
  FontSize INT,
  ActiveStatus TINYINT DEFAULT 1
);

CREATE TABLE RegTPP3Design (
  PP3DesignID INTEGER PRIMARY KEY AUTOINCREMENT,
  FieldName VARCHAR(50),
  PostLeft INT,
  PostTop INT,
  FontSize INT,
  ActiveStatus TINYINT DEFAULT 1
);

------------------------------------------------------------------------------
-- Personnel
------------------------------------------------------------------------------

CREATE TABLE PsnBTeacherType (
  TeacherTypeID TINYINT NOT NULL PRIMARY KEY,
  TeacherTypeName VARCHAR(255) COLLATE NOCASE,
  Version VARCHAR(14),
  UserID SMALLINT,
  ActiveStatus TINYINT DEFAULT 1
);

CREATE TABLE PsnBGraduate (
  GraduateID TINYINT NOT NULL PRIMARY KEY,
  GraduateName VARCHAR(255) COLLATE NOCASE,
  Version VARCHAR(14),
  UserID SMALLINT,
  ActiveStatus TINYINT DEFAULT 1
);

CREATE TABLE PsnBKnowledge (
  KnowledgeID TINYINT NOT NULL PRIMARY KEY,
  KnowledgeName VARCHAR(255) COLLATE NOCASE,
  Version VARCHAR(14),
  UserID SMALLINT,
  ActiveStatus TINYINT DEFAULT 1
);

CREATE TABLE PsnMTeacher (
  PersonID INT NOT NULL PRIMARY KEY,
  TeacherTypeID TINYINT,
  SubjectGroupID TINYINT,
  PositionName VARCHAR(80),
  LevelName VARCHAR(50),
  WorkDate DATETIME,
  TeachDate DATETIME,
  Salary INT,
  LicenseStatus TINYINT,
  CertificateStatus TINYINT,
  SchedularName VARCHAR(80),
  Talent VARCHAR(100)
);

CREATE TABLE PsnTGraduate (
  PersonID INT NOT NULL,
  GraduateID TINYINT NOT NULL,
  DegreeName VARCHAR(255) NOT NULL,
  MajorName VARCHAR(255) NOT NULL,
  MinorName VARCHAR(255),
  PRIMARY KEY (PersonID, GraduateID, DegreeName, MajorName)
);

CREATE TABLE PsnTKnowledge (
  PersonID INT NOT NULL,
  KnowledgeID TINYINT NOT NULL,
  Course VARCHAR(255) NOT NULL,
  CourseYear SMALLINT NOT NULL,
  PRIMARY KEY (PersonID, KnowledgeID, Course, CourseYear)
);

------------------------------------------------------------------------------
-- Views
--
-- Reference tables are always LEFT JOINed, so a missing or unknown reference
-- id gives an empty name and never drops a row.
------------------------------------------------------------------------------

CREATE VIEW VComPersonFull AS
SELECT
  p.PersonID AS PersonID,
  p.PersonCode AS PersonCode,
  pf.PrefixName AS PrefixName,
  p.FirstName AS FirstName,
  p.LastName AS LastName,
  p.PID AS PID,
  g.GenderName AS GenderName,
  p.BirthDate AS BirthDate,
  n.NationName AS NationName,
  rl.ReligionName AS ReligionName,
  l.LineageName AS LineageName
FROM ComMPerson p
  LEFT JOIN ComBPrefix pf ON pf.PrefixID = p.PrefixID
  LEFT JOIN ComBGender g ON g.GenderID = p.GenderID
  LEFT JOIN ComBNation n ON n.NationID = p.NationID
  LEFT JOIN ComBReligion rl ON rl.ReligionID = p.ReligionID
  LEFT JOIN ComBLineage l ON l.LineageID = p.LineageID;

CREATE VIEW VComAddress AS
SELECT
  a.PersonID AS PersonID,
  a.HomeNo AS HomeNo,
  a.GroupNo AS GroupNo,
  a.Soi AS Soi,
  a.Road AS Road,
  t.TambonName AS TambonName,
  d.DistrictName AS DistrictName,
  pv.ProvinceName AS ProvinceName,
  a.PostCode AS PostCode,
  a.Tel AS Tel,
  a.Mobile AS Mobile,
  a.RHomeCode AS RHomeCode,
  a.RHomeNo AS RHomeNo,
  a.RGroupNo AS RGroupNo,
  a.RSoi AS RSoi,
  a.RRoad AS RRoad,
  rt.TambonName AS RTambonName,
  rd.DistrictName AS RDistrictName,
  rp.ProvinceName AS RProvinceName,
  a.RPostCode AS RPostCode
FROM ComMAddress a
  LEFT JOIN ComBTambon t ON t.TambonID = a.TambonID
  LEFT JOIN ComBDistrict d ON d.DistrictID = a.DistrictID
  LEFT JOIN ComBProvince pv ON pv.ProvinceID = a.ProvinceID
  LEFT JOIN ComBTambon rt ON rt.TambonID = a.RTambonID
  LEFT JOIN ComBDistrict rd ON rd.DistrictID = a.RDistrictID
  LEFT JOIN ComBProvince rp ON rp.ProvinceID = a.RProvinceID;

-- The first ten columns are the family names; the rest are the further
-- family and student details that the web-service upload reads by name.
CREATE VIEW VRegStudentFamily AS
SELECT
  s.PersonID AS PersonID,
  fpf.PrefixName AS FatherPrefixName,
  s.FatherFirstName AS FatherFirstName,
  s.FatherLastName AS FatherLastName,
  mpf.PrefixName AS MotherPrefixName,
  s.MotherFirstName AS MotherFirstName,
  s.MotherLastName AS MotherLastName,
  gpf.PrefixName AS GuardianPrefixName,
  s.GuardianFirstName AS GuardianFirstName,
  s.GuardianLastName AS GuardianLastName,
  s.FatherPID AS FatherPID,
  fcr.CrippleName AS FatherCrippleName,
  foc.OccupationName AS FatherOccupationName,
  s.FatherSalary AS FatherSalary,
  s.FatherTel AS FatherTel,
  s.MotherPID AS MotherPID,
  mcr.CrippleName AS MotherCrippleName,
  moc.OccupationName AS MotherOccupationName,
  s.MotherSalary AS MotherSalary,
  s.MotherTel AS MotherTel,
  s.GuardianPID AS GuardianPID,
  rel.RelationName AS RelationName,
  goc.OccupationName AS GuardianOccupationName,
  s.GuardianSalary AS GuardianSalary,
  s.GuardianTel AS GuardianTel,
  scr.CrippleName AS CrippleName,
  s.Tall AS Tall,
  s.Weight AS Weight,
  mr.MarryName AS MarryName,
  s.Brother AS Brother,
  s.StudyBrother AS StudyBrother,
  s.NickName AS NickName,
  s.Talent AS Talent
FROM RegMStudent s
  LEFT JOIN ComBPrefix fpf ON fpf.PrefixID = s.FatherPrefixID
  LEFT JOIN ComBPrefix mpf ON mpf.PrefixID = s.MotherPrefixID
  LEFT JOIN ComBPrefix gpf ON gpf.PrefixID = s.GuardianPrefixID
  LEFT JOIN RegBCripple fcr ON fcr.CrippleID = s.FatherCrippleID
  LEFT JOIN RegBCripple mcr ON mcr.CrippleID = s.MotherCrippleID
  LEFT JOIN RegBCripple scr ON scr.CrippleID = s.CrippleID
  LEFT JOIN RegBOccupation foc ON foc.OccupationID = s.FatherOccupationID
  LEFT JOIN RegBOccupation moc ON moc.OccupationID = s.MotherOccupationID
  LEFT JOIN RegBOccupation goc ON goc.OccupationID = s.GuardianOccupationID
  LEFT JOIN RegBRelation rel ON rel.RelationID = s.RelationID
  LEFT JOIN RegBMarry mr ON mr.MarryID = s.MarryID;

CREATE VIEW VRegClassRoom AS
SELECT
  c.AcademicYear AS AcademicYear,
  c.ClassID AS ClassID,
  c.RoomID AS RoomID,
  cl.CurriculumID AS CurriculumID,
  c.PersonID AS PersonID,
  c.OrderNumber AS OrderNumber,
  p.GenderID AS GenderID,
  p.PersonCode AS PersonCode,
  p.FirstName AS FirstName,
  p.LastName AS LastName,
  CASE WHEN length(p.PID) = 13 AND p.PID NOT GLOB '*[^0-9]*'
       THEN substr(p.PID, 1, 1) || '-' || substr(p.PID, 2, 4) || '-' || substr(p.PID, 6, 5)
            || '-' || substr(p.PID, 11, 2) || '-' || substr(p.PID, 13, 1)
       ELSE p.PID END AS PIDformat,
  p.PID AS PID,
  p.BirthDate AS BirthDate,
  cl.ClassName AS ClassName,
  rm.RoomName AS RoomName
FROM RegTClassRoom c
  INNER JOIN ComMPerson p ON p.PersonID = c.PersonID
  LEFT JOIN RegBClass cl ON cl.ClassID = c.ClassID
  LEFT JOIN RegBRoom rm ON rm.RoomID = c.RoomID;

CREATE VIEW VRegClassRoomCurriculum AS
SELECT
  c.PersonID AS PersonID,
  c.AcademicYear AS AcademicYear,
  c.ClassID AS ClassID,
  cl.CurriculumID AS CurriculumID,
  c.ActiveStatus AS ActiveStatus
FROM RegTClassRoom c
  INNER JOIN ComMPerson p ON p.PersonID = c.PersonID
  LEFT JOIN RegBClass cl ON cl.ClassID = c.ClassID;

CREATE VIEW VRegClassRoomFull AS
SELECT
  c.PersonID AS PersonID,
  c.AcademicYear AS AcademicYear,
  cl.CurriculumID AS CurriculumID,
  cl.ClassSName AS ClassSName,
  rm.RoomName AS RoomName,
  cu.CurriculumName AS CurriculumName
FROM RegTClassRoom c
  INNER JOIN ComMPerson p ON p.PersonID = c.PersonID
  LEFT JOIN RegBClass cl ON cl.ClassID = c.ClassID
  LEFT JOIN RegBRoom rm ON rm.RoomID = c.RoomID
  LEFT JOIN RegBCurriculum cu ON cu.CurriculumID = cl.CurriculumID;

CREATE VIEW VVrkPerson AS
SELECT
  c.AcademicYear AS AcademicYear,
  c.PersonID AS PersonID,
  c.ClassID AS ClassID,
  c.RoomID AS RoomID,
  c.OrderNumber AS OrderNumber,
  p.GenderID AS GenderID,
  p.PersonCode AS PersonCode,
  COALESCE(pf.PrefixSName, '') || COALESCE(p.FirstName, '') || ' ' || COALESCE(p.LastName, '') AS StudentName,
  CASE WHEN length(p.PID) = 13 AND p.PID NOT GLOB '*[^0-9]*'
       THEN substr(p.PID, 1, 1) || '-' || substr(p.PID, 2, 4) || '-' || substr(p.PID, 6, 5)
            || '-' || substr(p.PID, 11, 2) || '-' || substr(p.PID, 13, 1)
       ELSE p.PID END AS PIDformat,
  b.BloodName AS BloodName,
  cl.ClassName AS ClassName,
  rm.RoomName AS RoomName,
  p.BirthDate AS BirthDate,
  pic.Picture AS Picture,
  p.PersonCode AS BarCode
FROM RegTClassRoom c
  INNER JOIN ComMPerson p ON p.PersonID = c.PersonID
  LEFT JOIN ComBPrefix pf ON pf.PrefixID = p.PrefixID
  LEFT JOIN ComBBlood b ON b.BloodID = p.BloodID
  LEFT JOIN RegBClass cl ON cl.ClassID = c.ClassID
  LEFT JOIN RegBRoom rm ON rm.RoomID = c.RoomID
  LEFT JOIN ComMPersonPicture pic ON pic.PersonID = c.PersonID;

CREATE VIEW VRegStudentHistory AS
SELECT
  e.CurriculumID AS CurriculumID,
  e.PersonID AS PersonID,
  p.PersonCode AS PersonCode,
  p.FirstName AS FirstName,
  p.LastName AS LastName,
  p.PID AS PID,
  p.BirthDate AS BirthDate,
  b.BloodName AS BloodName,
  n.NationName AS NationName,
  rl.ReligionName AS ReligionName,
  a.HomeCode AS HomeCode,
  a.HomeNo AS HomeNo,
  a.GroupNo AS GroupNo,
  a.Soi AS Soi,
  a.Road AS Road,
  t.TambonName AS TambonName,
  d.DistrictName AS DistrictName,
  pv.ProvinceName AS ProvinceName,
  a.PostCode AS PostCode,
  a.RHomeCode AS RHomeCode,
  a.RHomeNo AS RHomeNo,
  a.RGroupNo AS RGroupNo,
  a.RSoi AS RSoi,
  a.RRoad AS RRoad,
  rt.TambonName AS RTambonName,
  rd.DistrictName AS RDistrictName,
  rp.ProvinceName AS RProvinceName,
  a.RPostCode AS RPostCode,
  a.Tel AS Tel,
  a.Mobile AS Mobile,
  a.Email AS Email,
  s.FatherFirstName AS FatherFirstName,
  s.FatherLastName AS FatherLastName,
  s.FatherPID AS FatherPID,
  s.MotherFirstName AS MotherFirstName,
  s.MotherLastName AS MotherLastName,
  s.MotherPID AS MotherPID,
  s.GuardianFirstName AS GuardianFirstName,
  s.GuardianLastName AS GuardianLastName,
  s.GuardianPID AS GuardianPID,
  mj.MajorName AS MajorName,
  e.PP1SET AS PP1SET,
  e.PP1NO AS PP1NO,
  e.StartDate AS StartDate,
  e.PermitDate AS PermitDate,
  e.EndDate AS EndDate,
  ca.CauseName AS CauseName,
  en.EntranceName AS EntranceName,
  e.OldSchoolName AS OldSchoolName,
  op.ProvinceName AS OldSchoolProvinceName,
  oc.ClassSName AS OldSchoolClassName,
  e.OldGPA AS OldGPA,
  dsn.DecisionName AS DecisionSubjectNormalName,
  dse.DecisionName AS DecisionSubjectExtendName,
  dli.DecisionName AS DecisionLiteratureName,
  dqu.DecisionName AS DecisionQualityName,
  dac.DecisionName AS DecisionActivityName,
  ali.AssessName AS AssessLiteratureName,
  aqu.AssessName AS AssessQualityName,
  aac.DecisionName AS AssessActivityName,
  e.Remark AS Remark
FROM RegTEducation e
  INNER JOIN ComMPerson p ON p.PersonID = e.PersonID
  LEFT JOIN RegMStudent s ON s.PersonID = e.PersonID
  LEFT JOIN ComMAddress a ON a.PersonID = e.PersonID
  LEFT JOIN ComBBlood b ON b.BloodID = p.BloodID
  LEFT JOIN ComBNation n ON n.NationID = p.NationID
  LEFT JOIN ComBReligion rl ON rl.ReligionID = p.ReligionID
  LEFT JOIN ComBTambon t ON t.TambonID = a.TambonID
  LEFT JOIN ComBDistrict d ON d.DistrictID = a.DistrictID
  LEFT JOIN ComBProvince pv ON pv.ProvinceID = a.ProvinceID
  LEFT JOIN ComBTambon rt ON rt.TambonID = a.RTambonID
  LEFT JOIN ComBDistrict rd ON rd.DistrictID = a.RDistrictID
  LEFT JOIN ComBProvince rp ON rp.ProvinceID = a.RProvinceID
  LEFT JOIN RegBMajor mj ON mj.MajorID = e.MajorID
  LEFT JOIN RegBCause ca ON ca.CauseID = e.CauseID
  LEFT JOIN RegBEntrance en ON en.EntranceID = e.EntranceID
  LEFT JOIN ComBProvince op ON op.ProvinceID = e.OldSchoolProvinceID
  LEFT JOIN RegBClassOld oc ON oc.ClassID = e.OldSchoolClassID
  LEFT JOIN RegBDecision dsn ON dsn.DecisionID = e.DecisionSubjectNormalID
  LEFT JOIN RegBDecision dse ON dse.DecisionID = e.DecisionSubjectExtendID
  LEFT JOIN RegBDecision dli ON dli.DecisionID = e.DecisionLiteratureID
  LEFT JOIN RegBDecision dqu ON dqu.DecisionID = e.DecisionQualityID
  LEFT JOIN RegBDecision dac ON dac.DecisionID = e.DecisionActivityID
  LEFT JOIN RegBAssess ali ON ali.AssessID = e.AssessLiteratureID
  LEFT JOIN RegBAssess aqu ON aqu.AssessID = e.AssessQualityID
  LEFT JOIN RegBDecision aac ON aac.DecisionID = e.AssessActivityID;

-- Age: whole years on 16 May of the academic year's Gregorian year.
CREATE VIEW VRegGraphAge AS
SELECT
  c.AcademicYear AS AcademicYear,
  CAST((c.AcademicYear - 543) - CAST(strftime('%Y', p.BirthDate) AS INTEGER)
       - (strftime('%m-%d', p.BirthDate) > '05-16') AS INTEGER) AS Age
FROM RegTClassRoom c
  INNER JOIN ComMPerson p ON p.PersonID = c.PersonID;

CREATE VIEW VRegPivotClassRoom AS
SELECT
  c.AcademicYear AS AcademicYear,
  p.PersonCode AS PersonCode,
  p.FirstName AS FirstName,
  p.LastName AS LastName,
  cl.ClassSName AS ClassSName,
  rm.RoomName AS RoomName,
  c.ActiveStatus AS ActiveStatus,
  p.BirthDate AS BirthDate,
  CASE WHEN length(p.PID) = 13 AND p.PID NOT GLOB '*[^0-9]*'
       THEN substr(p.PID, 1, 1) || '-' || substr(p.PID, 2, 4) || '-' || substr(p.PID, 6, 5)
            || '-' || substr(p.PID, 11, 2) || '-' || substr(p.PID, 13, 1)
       ELSE p.PID END AS PIDformat,
  g.GenderName AS GenderName,
  CAST((c.AcademicYear - 543) - CAST(strftime('%Y', p.BirthDate) AS INTEGER)
       - (strftime('%m-%d', p.BirthDate) > '05-16') AS INTEGER) AS Age
FROM RegTClassRoom c
  INNER JOIN ComMPerson p ON p.PersonID = c.PersonID
  LEFT JOIN RegBClass cl ON cl.ClassID = c.ClassID
  LEFT JOIN RegBRoom rm ON rm.RoomID = c.RoomID
  LEFT JOIN ComBGender g ON g.GenderID = p.GenderID;

CREATE VIEW VRegPivotStudent AS
SELECT
  c.AcademicYear AS AcademicYear,
  p.PersonCode AS PersonCode,
  p.FirstName AS FirstName,
  p.LastName AS LastName,
  g.GenderName AS GenderName,
  b.BloodName AS BloodName,
  p.PID AS PID,
  p.BirthDate AS BirthDate,
  n.NationName AS NationName,
  rl.ReligionName AS ReligionName,
  t.TambonName AS TambonName,
  d.DistrictName AS DistrictName,
  pv.ProvinceName AS ProvinceName,
  rt.TambonName AS RTambonName,
  rd.DistrictName AS RDistrictName,
  rp.ProvinceName AS RProvinceName,
  a.Tel AS Tel,
  a.Mobile AS Mobile,
  a.Email AS Email,
  cl.ClassSName AS ClassSName,
  rm.RoomName AS RoomName,
  cu.CurriculumName AS CurriculumName,
  CAST((c.AcademicYear - 543) - CAST(strftime('%Y', p.BirthDate) AS INTEGER)
       - (strftime('%m-%d', p.BirthDate) > '05-16') AS INTEGER) AS Age,
  a.HomeNo AS HomeNo,
  a.GroupNo AS GroupNo,
  a.Soi AS Soi,
  a.Road AS Road,
  a.RHomeNo AS RHomeNo,
  a.RGroupNo AS RGroupNo,
  a.RSoi AS RSoi,
  a.RRoad AS RRoad,
  e.OldSchoolName AS OldSchoolName,
  e.OldGPA AS OldGPA,
  en.EntranceName AS EntranceName,
  s.FatherFirstName AS FatherFirstName,
  s.FatherLastName AS FatherLastName,
  s.FatherPID AS FatherPID,
  s.MotherFirstName AS MotherFirstName,
  s.MotherLastName AS MotherLastName,
  s.MotherPID AS MotherPID,
  s.GuardianFirstName AS GuardianFirstName,
  s.GuardianLastName AS GuardianLastName,
  s.GuardianPID AS GuardianPID,
  rel.RelationName AS RelationName,
  scr.CrippleName AS CrippleName,
  s.Tall AS Tall,
  s.Weight AS Weight,
  s.Brother AS Brother,
  s.StudyBrother AS StudyBrother,
  e.PP1SET AS PP1SET,
  e.PP1NO AS PP1NO,
  ca.CauseName AS CauseName,
  pf.PrefixName AS PrefixName,
  l.LineageName AS LineageName,
  a.HomeCode AS HomeCode,
  a.PostCode AS PostCode,
  a.RHomeCode AS RHomeCode,
  a.RPostCode AS RPostCode,
  fpf.PrefixName AS FatherPrefixName,
  s.FatherTel AS FatherTel,
  mpf.PrefixName AS MotherPrefixName,
  s.MotherTel AS MotherTel,
  gpf.PrefixName AS GuardianPrefixName,
  s.GuardianTel AS GuardianTel,
  mj.MajorName AS MajorName,
  e.PP4NO AS PP4NO,
  oc.ClassSName AS OldSchoolClassName,
  op.ProvinceName AS OldSchoolProvinceName,
  e.CreditEarned AS CreditEarned,
  e.ThaiScore AS ThaiScore,
  e.MathScore AS MathScore,
  e.ScienceScore AS ScienceScore,
  e.SocialScore AS SocialScore,
  e.HealthScore AS HealthScore,
  e.ArtScore AS ArtScore,
  e.JobScore AS JobScore,
  e.EngScore AS EngScore,
  e.ONetGPA AS ONetGPA,
  s.NickName AS NickName,
  s.Talent AS Talent
FROM RegTClassRoom c
  INNER JOIN ComMPerson p ON p.PersonID = c.PersonID
  LEFT JOIN RegBClass cl ON cl.ClassID = c.ClassID
  LEFT JOIN RegBRoom rm ON rm.RoomID = c.RoomID
  LEFT JOIN RegBCurriculum cu ON cu.CurriculumID = cl.CurriculumID
  LEFT JOIN RegTEducation e ON e.PersonID = c.PersonID AND e.CurriculumID = cl.CurriculumID
  LEFT JOIN RegMStudent s ON s.PersonID = c.PersonID
  LEFT JOIN ComMAddress a ON a.PersonID = c.PersonID
  LEFT JOIN ComBPrefix pf ON pf.PrefixID = p.PrefixID
  LEFT JOIN ComBGender g ON g.GenderID = p.GenderID
  LEFT JOIN ComBBlood b ON b.BloodID = p.BloodID
  LEFT JOIN ComBNation n ON n.NationID = p.NationID
  LEFT JOIN ComBLineage l ON l.LineageID = p.LineageID
  LEFT JOIN ComBReligion rl ON rl.ReligionID = p.ReligionID
  LEFT JOIN ComBTambon t ON t.TambonID = a.TambonID
  LEFT JOIN ComBDistrict d ON d.DistrictID = a.DistrictID
  LEFT JOIN ComBProvince pv ON pv.ProvinceID = a.ProvinceID
  LEFT JOIN ComBTambon rt ON rt.TambonID = a.RTambonID
  LEFT JOIN ComBDistrict rd ON rd.DistrictID = a.RDistrictID
  LEFT JOIN ComBProvince rp ON rp.ProvinceID = a.RProvinceID
  LEFT JOIN ComBPrefix fpf ON fpf.PrefixID = s.FatherPrefixID
  LEFT JOIN ComBPrefix mpf ON mpf.PrefixID = s.MotherPrefixID
  LEFT JOIN ComBPrefix gpf ON gpf.PrefixID = s.GuardianPrefixID
  LEFT JOIN RegBCripple scr ON scr.CrippleID = s.CrippleID
  LEFT JOIN RegBRelation rel ON rel.RelationID = s.RelationID
  LEFT JOIN RegBMajor mj ON mj.MajorID = e.MajorID
  LEFT JOIN RegBCause ca ON ca.CauseID = e.CauseID
  LEFT JOIN RegBEntrance en ON en.EntranceID = e.EntranceID
  LEFT JOIN RegBClassOld oc ON oc.ClassID = e.OldSchoolClassID
  LEFT JOIN ComBProvince op ON op.ProvinceID = e.OldSchoolProvinceID;

CREATE VIEW VRegExportSchool AS
SELECT
  sc.SchoolID AS SchoolID,
  sc.SchoolCode AS SchoolCode,
  sc.SchooPrefix AS SchooPrefix,
  sc.SchoolName AS SchoolName,
  sc.Department AS Department,
  sc.AcademicArea AS AcademicArea,
  sc.RegisterName AS RegisterName,
  sc.PP4Name AS PP4Name,
  sc.DirectorName AS DirectorName,
  sc.HomeCode AS HomeCode,
  sc.HomeNo AS HomeNo,
  sc.GroupNo AS GroupNo,
  sc.Soi AS Soi,
  sc.Road AS Road,
  t.TambonName AS TambonName,
  d.DistrictName AS DistrictName,
  pv.ProvinceName AS ProvinceName,
  sc.PostCode AS PostCode,
  sc.Tel AS Tel,
  sc.Fax AS Fax,
  sc.WebSite AS WebSite,
  sc.Email AS Email,
  sc.EstablishDate AS EstablishDate,
  sc.UTMX AS UTMX,
  sc.UTMY AS UTMY,
  sc.UTMZone AS UTMZone,
  sc.ComputerTeachQuantity AS ComputerTeachQuantity,
  sc.ComputerManageQuantity AS ComputerManageQuantity
FROM ComMSchool sc
  LEFT JOIN ComBTambon t ON t.TambonID = sc.TambonID
  LEFT JOIN ComBDistrict d ON d.DistrictID = sc.DistrictID
  LEFT JOIN ComBProvince pv ON pv.ProvinceID = sc.ProvinceID;

CREATE VIEW VRegExportStudent AS
SELECT
  p.PersonID AS PersonID,
  p.PersonTypeID AS PersonTypeID,
  cl.CurriculumID AS CurriculumID,
  c.ClassID AS ClassID,
  c.RoomID AS RoomID,
  p.PersonCode AS PersonCode,
  pf.PrefixName AS PrefixName,
  p.FirstName AS FirstName,
  p.LastName AS LastName,
  g.GenderName AS GenderName,
  n.NationName AS NationName,
  l.LineageName AS LineageName,
  rl.ReligionName AS ReligionName,
  p.PID AS PID,
  p.BirthDate AS BirthDate,
  b.BloodName AS BloodName,
  p.SchoolID AS SchoolID,
  a.HomeCode AS HomeCode,
  a.HomeNo AS HomeNo,
  a.GroupNo AS GroupNo,
  a.Soi AS Soi,
  a.Road AS Road,
  t.TambonName AS TambonName,
  d.DistrictName AS DistrictName,
  pv.ProvinceName AS ProvinceName,
  a.PostCode AS PostCode,
  a.RHomeCode AS RHomeCode,
  a.RHomeNo AS RHomeNo,
  a.RGroupNo AS RGroupNo,
  a.RSoi AS RSoi,
  a.RRoad AS RRoad,
  rt.TambonName AS RTambonName,
  rd.DistrictName AS RDistrictName,
  rp.ProvinceName AS RProvinceName,
  a.RPostCode AS RPostCode,
  a.Tel AS Tel,
  a.Mobile AS Mobile,
  a.Email AS Email,
  c.AcademicYear AS AcademicYear,
  cl.ClassSName AS ClassSName,
  rm.RoomName AS RoomName,
  cu.CurriculumName AS CurriculumName,
  fpf.PrefixName AS FatherPrefixName,
  s.FatherFirstName AS FatherFirstName,
  s.FatherLastName AS FatherLastName,
  s.FatherPID AS FatherPID,
  fcr.CrippleName AS FatherCrippleName,
  foc.OccupationName AS FatherOccupationName,
  s.FatherSalary AS FatherSalary,
  s.FatherTel AS FatherTel,
  mpf.PrefixName AS MotherPrefixName,
  s.MotherFirstName AS MotherFirstName,
  s.MotherLastName AS MotherLastName,
  s.MotherPID AS MotherPID,
  mcr.CrippleName AS MotherCrippleName,
  moc.OccupationName AS MotherOccupationName,
  s.MotherSalary AS MotherSalary,
  s.MotherTel AS MotherTel,
  gpf.PrefixName AS GuardianPrefixName,
  s.GuardianFirstName AS GuardianFirstName,
  s.GuardianLastName AS GuardianLastName,
  s.GuardianPID AS GuardianPID,
  rel.RelationName AS RelationName,
  goc.OccupationName AS GuardianOccupationName,
  s.GuardianSalary AS GuardianSalary,
  s.GuardianTel AS GuardianTel,
  scr.CrippleName AS CrippleName,
  s.Tall AS Tall,
  s.Weight AS Weight,
  mr.MarryName AS MarryName,
  s.Brother AS Brother,
  s.StudyBrother AS StudyBrother,
  s.NickName AS NickName,
  s.Talent AS Talent,
  mj.MajorName AS MajorName,
  e.StartDate AS StartDate,
  e.PP1SET AS PP1SET,
  e.PP1NO AS PP1NO,
  e.PP4NO AS PP4NO,
  e.PermitDate AS PermitDate,
  e.EndDate AS EndDate,
  e.CauseID AS CauseID,
  ca.CauseName AS CauseName,
  dsn.DecisionName AS DecisionSubjectNormalName,
  dse.DecisionName AS DecisionSubjectExtendName,
  dli.DecisionName AS DecisionLiteratureName,
  dqu.DecisionName AS DecisionQualityName,
  dac.DecisionName AS DecisionActivityName,
  ali.AssessName AS AssessLiteratureName,
  aqu.AssessName AS AssessQualityName,
  aac.DecisionName AS AssessActivityName,
  e.OldSchoolName AS OldSchoolName,
  oc.ClassSName AS OldSchoolClassName,
  op.ProvinceName AS OldSchoolProvinceName,
  e.OldGPA AS OldGPA,
  en.EntranceName AS EntranceName,
  e.CreditEarned AS CreditEarned,
  e.ThaiScore AS ThaiScore,
  e.MathScore AS MathScore,
  e.ScienceScore AS ScienceScore,
  e.SocialScore AS SocialScore,
  e.HealthScore AS HealthScore,
  e.ArtScore AS ArtScore,
  e.JobScore AS JobScore,
  e.EngScore AS EngScore,
  e.ONetGPA AS ONetGPA,
  e.OldSchoolNameEng AS OldSchoolNameEng
FROM RegTClassRoom c
  INNER JOIN ComMPerson p ON p.PersonID = c.PersonID
  LEFT JOIN RegBClass cl ON cl.ClassID = c.ClassID
  LEFT JOIN RegBRoom rm ON rm.RoomID = c.RoomID
  LEFT JOIN RegBCurriculum cu ON cu.CurriculumID = cl.CurriculumID
  LEFT JOIN RegTEducation e ON e.PersonID = c.PersonID AND e.CurriculumID = cl.CurriculumID
  LEFT JOIN RegMStudent s ON s.PersonID = c.PersonID
  LEFT JOIN ComMAddress a ON a.PersonID = c.PersonID
  LEFT JOIN ComBPrefix pf ON pf.PrefixID = p.PrefixID
  LEFT JOIN ComBGender g ON g.GenderID = p.GenderID
  LEFT JOIN ComBNation n ON n.NationID = p.NationID
  LEFT JOIN ComBLineage l ON l.LineageID = p.LineageID
  LEFT JOIN ComBReligion rl ON rl.ReligionID = p.ReligionID
  LEFT JOIN ComBBlood b ON b.BloodID = p.BloodID
  LEFT JOIN ComBTambon t ON t.TambonID = a.TambonID
  LEFT JOIN ComBDistrict d ON d.DistrictID = a.DistrictID
  LEFT JOIN ComBProvince pv ON pv.ProvinceID = a.ProvinceID
  LEFT JOIN ComBTambon rt ON rt.TambonID = a.RTambonID
  LEFT JOIN ComBDistrict rd ON rd.DistrictID = a.RDistrictID
  LEFT JOIN ComBProvince rp ON rp.ProvinceID = a.RProvinceID
  LEFT JOIN ComBPrefix fpf ON fpf.PrefixID = s.FatherPrefixID
  LEFT JOIN ComBPrefix mpf ON mpf.PrefixID = s.MotherPrefixID
  LEFT JOIN ComBPrefix gpf ON gpf.PrefixID = s.GuardianPrefixID
  LEFT JOIN RegBCripple fcr ON fcr.CrippleID = s.FatherCrippleID
  LEFT JOIN RegBCripple mcr ON mcr.CrippleID = s.MotherCrippleID
  LEFT JOIN RegBCripple scr ON scr.CrippleID = s.CrippleID
  LEFT JOIN RegBOccupation foc ON foc.OccupationID = s.FatherOccupationID
  LEFT JOIN RegBOccupation moc ON moc.OccupationID = s.MotherOccupationID
  LEFT JOIN RegBOccupation goc ON goc.OccupationID = s.GuardianOccupationID
  LEFT JOIN RegBRelation rel ON rel.RelationID = s.RelationID
  LEFT JOIN RegBMarry mr ON mr.MarryID = s.MarryID
  LEFT JOIN RegBMajor mj ON mj.MajorID = e.MajorID
  LEFT JOIN RegBCause ca ON ca.CauseID = e.CauseID
  LEFT JOIN RegBEntrance en ON en.EntranceID = e.EntranceID
  LEFT JOIN RegBClassOld oc ON oc.ClassID = e.OldSchoolClassID
  LEFT JOIN ComBProvince op ON op.ProvinceID = e.OldSchoolProvinceID
  LEFT JOIN RegBDecision dsn ON dsn.DecisionID = e.DecisionSubjectNormalID
  LEFT JOIN RegBDecision dse ON dse.DecisionID = e.DecisionSubjectExtendID
  LEFT JOIN RegBDecision dli ON dli.DecisionID = e.DecisionLiteratureID
  LEFT JOIN RegBDecision dqu ON dqu.DecisionID = e.DecisionQualityID
  LEFT JOIN RegBDecision dac ON dac.DecisionID = e.DecisionActivityID
  LEFT JOIN RegBAssess ali ON ali.AssessID = e.AssessLiteratureID
  LEFT JOIN RegBAssess aqu ON aqu.AssessID = e.AssessQualityID
  LEFT JOIN RegBDecision aac ON aac.DecisionID = e.AssessActivityID;

CREATE VIEW VRegExportTeacher AS
SELECT
  p.PersonID AS PersonID,
  p.PersonTypeID AS PersonTypeID,
  p.PersonCode AS PersonCode,
  pf.PrefixName AS PrefixName,
  p.FirstName AS FirstName,
  p.LastName AS LastName,
  g.GenderName AS GenderName,
  n.NationName AS NationName,
  rl.ReligionName AS ReligionName,
  l.LineageName AS LineageName,
  p.PID AS PID,
  p.BirthDate AS BirthDate,
  b.BloodName AS BloodName,
  p.SchoolID AS SchoolID,
  sg.SubjectGroupName AS SubjectGroupName,
  a.HomeCode AS HomeCode,
  a.HomeNo AS HomeNo,
  a.GroupNo AS GroupNo,
  a.Soi AS Soi,
  a.Road AS Road,
  t.TambonName AS TambonName,
  d.DistrictName AS DistrictName,
  pv.ProvinceName AS ProvinceName,
  a.PostCode AS PostCode,
  a.RHomeCode AS RHomeCode,
  a.RHomeNo AS RHomeNo,
  a.RGroupNo AS RGroupNo,
  a.RSoi AS RSoi,
  a.RRoad AS RRoad,
  rt.TambonName AS RTambonName,
  rd.DistrictName AS RDistrictName,
  rp.ProvinceName AS RProvinceName,
  a.RPostCode AS RPostCode,
  a.Tel AS Tel,
  a.Mobile AS Mobile,
  a.Email AS Email,
  tc.PositionName AS PositionName,
  tc.LevelName AS LevelName,
  tc.WorkDate AS WorkDate,
  tc.TeachDate AS TeachDate,
  tc.Salary AS Salary,
  tc.LicenseStatus AS LicenseStatus,
  tc.CertificateStatus AS CertificateStatus,
  tc.SchedularName AS SchedularName,
  tc.Talent AS Talent
FROM ComMPerson p
  LEFT JOIN PsnMTeacher tc ON tc.PersonID = p.PersonID
  LEFT JOIN ComMAddress a ON a.PersonID = p.PersonID
  LEFT JOIN ComBPrefix pf ON pf.PrefixID = p.PrefixID
  LEFT JOIN ComBGender g ON g.GenderID = p.GenderID
  LEFT JOIN ComBNation n ON n.NationID = p.NationID
  LEFT JOIN ComBReligion rl ON rl.ReligionID = p.ReligionID
  LEFT JOIN ComBLineage l ON l.LineageID = p.LineageID
  LEFT JOIN ComBBlood b ON b.BloodID = p.BloodID
  LEFT JOIN RegBSubjectGroup sg ON sg.SubjectGroupID = tc.SubjectGroupID
  LEFT JOIN ComBTambon t ON t.TambonID = a.TambonID
  LEFT JOIN ComBDistrict d ON d.DistrictID = a.DistrictID
  LEFT JOIN ComBProvince pv ON pv.ProvinceID = a.ProvinceID
  LEFT JOIN ComBTambon rt ON rt.TambonID = a.RTambonID
  LEFT JOIN ComBDistrict rd ON rd.DistrictID = a.RDistrictID
  LEFT JOIN ComBProvince rp ON rp.ProvinceID = a.RProvinceID
WHERE p.PersonTypeID = 1;

-- Effective grade: the re-study grade, else the re-examination grade, else
-- the first grade. Grade 0 is the "-" row (no grade) and does not replace.
CREATE VIEW VRegTTranscript AS
SELECT
  tr.PersonID AS PersonID,
  tr.SubjectID AS SubjectID,
  tr.AcademicYear AS AcademicYear,
  tr.TermID AS TermID,
  COALESCE(NULLIF(tr.ReStudyGradeID, 0), NULLIF(tr.ReGradeID, 0), tr.GradeID) AS GradeID
FROM RegTTranscript tr;

-- Averages are written with two decimals, cut and not rounded: the first
-- four characters of the ratio written with ten decimals ("3.285714..." gives
-- "3.28"). Learning area 9 takes part in no average.
CREATE VIEW VRegGPAPerson AS
SELECT
  vt.PersonID AS PersonID,
  sj.CurriculumID AS CurriculumID,
  CASE WHEN SUM(CASE WHEN gr.CalGPAStatus = 1 AND COALESCE(sj.SubjectGroupID, 0) <> 9 THEN sj.Credits ELSE 0 END) > 0
       THEN substr(printf('%.10f',
              SUM(CASE WHEN gr.CalGPAStatus = 1 AND COALESCE(sj.SubjectGroupID, 0) <> 9 THEN sj.Credits * gr.XCredit ELSE 0 END)
              / SUM(CASE WHEN gr.CalGPAStatus = 1 AND COALESCE(sj.SubjectGroupID, 0) <> 9 THEN sj.Credits ELSE 0 END)), 1, 4)
       ELSE '0.00' END AS GPA,
  TOTAL(sj.Credits) AS CreditAll,
  TOTAL(CASE WHEN gr.CalCreditStudyStatus = 1 THEN sj.Credits ELSE 0 END) AS CreditTrue
FROM VRegTTranscript vt
  INNER JOIN RegMSubject sj ON sj.SubjectID = vt.SubjectID
  LEFT JOIN RegBGrade gr ON gr.GradeID = vt.GradeID
GROUP BY vt.PersonID, sj.CurriculumID;

CREATE VIEW VRegGPASubjectGroup AS
SELECT
  PersonID,
  CurriculumID,
  CASE WHEN C1 > 0 THEN substr(printf('%.10f', P1 / C1), 1, 4) ELSE '0.00' END AS ThaiGPA,
  CASE WHEN C2 > 0 THEN substr(printf('%.10f', P2 / C2), 1, 4) ELSE '0.00' END AS MathGPA,
  CASE WHEN C3 > 0 THEN substr(printf('%.10f', P3 / C3), 1, 4) ELSE '0.00' END AS ScienceGPA,
  CASE WHEN C4 > 0 THEN substr(printf('%.10f', P4 / C4), 1, 4) ELSE '0.00' END AS SocialGPA,
  CASE WHEN C5 > 0 THEN substr(printf('%.10f', P5 / C5), 1, 4) ELSE '0.00' END AS HealthGPA,
  CASE WHEN C6 > 0 THEN substr(printf('%.10f', P6 / C6), 1, 4) ELSE '0.00' END AS ArtGPA,
  CASE WHEN C7 > 0 THEN substr(printf('%.10f', P7 / C7), 1, 4) ELSE '0.00' END AS JobGPA,
  CASE WHEN C8 > 0 THEN substr(printf('%.10f', P8 / C8), 1, 4) ELSE '0.00' END AS EngGPA
FROM (
  SELECT
    vt.PersonID AS PersonID,
    sj.CurriculumID AS CurriculumID,
    TOTAL(CASE WHEN sj.SubjectGroupID = 1 AND gr.CalGPAStatus = 1 THEN sj.Credits END) AS C1,
    TOTAL(CASE WHEN sj.SubjectGroupID = 1 AND gr.CalGPAStatus = 1 THEN sj.Credits * gr.XCredit END) AS P1,
    TOTAL(CASE WHEN sj.SubjectGroupID = 2 AND gr.CalGPAStatus = 1 THEN sj.Credits END) AS C2,
    TOTAL(CASE WHEN sj.SubjectGroupID = 2 AND gr.CalGPAStatus = 1 THEN sj.Credits * gr.XCredit END) AS P2,
    TOTAL(CASE WHEN sj.SubjectGroupID = 3 AND gr.CalGPAStatus = 1 THEN sj.Credits END) AS C3,
    TOTAL(CASE WHEN sj.SubjectGroupID = 3 AND gr.CalGPAStatus = 1 THEN sj.Credits * gr.XCredit END) AS P3,
    TOTAL(CASE WHEN sj.SubjectGroupID = 4 AND gr.CalGPAStatus = 1 THEN sj.Credits END) AS C4,
    TOTAL(CASE WHEN sj.SubjectGroupID = 4 AND gr.CalGPAStatus = 1 THEN sj.Credits * gr.XCredit END) AS P4,
    TOTAL(CASE WHEN sj.SubjectGroupID = 5 AND gr.CalGPAStatus = 1 THEN sj.Credits END) AS C5,
    TOTAL(CASE WHEN sj.SubjectGroupID = 5 AND gr.CalGPAStatus = 1 THEN sj.Credits * gr.XCredit END) AS P5,
    TOTAL(CASE WHEN sj.SubjectGroupID = 6 AND gr.CalGPAStatus = 1 THEN sj.Credits END) AS C6,
    TOTAL(CASE WHEN sj.SubjectGroupID = 6 AND gr.CalGPAStatus = 1 THEN sj.Credits * gr.XCredit END) AS P6,
    TOTAL(CASE WHEN sj.SubjectGroupID = 7 AND gr.CalGPAStatus = 1 THEN sj.Credits END) AS C7,
    TOTAL(CASE WHEN sj.SubjectGroupID = 7 AND gr.CalGPAStatus = 1 THEN sj.Credits * gr.XCredit END) AS P7,
    TOTAL(CASE WHEN sj.SubjectGroupID = 8 AND gr.CalGPAStatus = 1 THEN sj.Credits END) AS C8,
    TOTAL(CASE WHEN sj.SubjectGroupID = 8 AND gr.CalGPAStatus = 1 THEN sj.Credits * gr.XCredit END) AS P8
  FROM VRegTTranscript vt
    INNER JOIN RegMSubject sj ON sj.SubjectID = vt.SubjectID
    LEFT JOIN RegBGrade gr ON gr.GradeID = vt.GradeID
  GROUP BY vt.PersonID, sj.CurriculumID
) AS sums;

-- The layout keeps no score parts; the sums are 0 for every transcript row.
CREATE VIEW VRegScore AS
SELECT
  tr.PersonID AS PersonID,
  tr.SubjectID AS SubjectID,
  tr.AcademicYear AS AcademicYear,
  tr.TermID AS TermID,
  0.0 AS SumSB,
  0.0 AS SumSM,
  0.0 AS SumSA,
  0.0 AS SumSF
FROM RegTTranscript tr
GROUP BY tr.PersonID, tr.SubjectID, tr.AcademicYear, tr.TermID;

CREATE VIEW VWSPerson AS
SELECT
  p.PersonID AS PersonID,
  p.PersonTypeID AS PersonTypeID,
  pt.PersonTypeName AS PersonTypeName,
  p.PersonCode AS PersonCode,
  pf.PrefixName AS PrefixName,
  p.FirstName AS FirstName,
  p.LastName AS LastName,
  g.GenderName AS GenderName,
  b.BloodName AS BloodName,
  p.PID AS PID,
  p.BirthDate AS BirthDate,
  n.NationName AS NationName,
  l.LineageName AS LineageName,
  rl.ReligionName AS ReligionName,
  a.HomeNo AS HomeNo,
  a.GroupNo AS GroupNo,
  a.Soi AS Soi,
  a.Road AS Road,
  t.TambonName AS TambonName,
  d.DistrictName AS DistrictName,
  pv.ProvinceName AS ProvinceName,
  a.PostCode AS PostCode,
  a.Tel AS Tel,
  a.Mobile AS Mobile,
  a.Email AS Email,
  a.RHomeNo AS RHomeNo,
  a.RGroupNo AS RGroupNo,
  a.RSoi AS RSoi,
  a.RRoad AS RRoad,
  rt.TambonName AS RTambonName,
  rd.DistrictName AS RDistrictName,
  rp.ProvinceName AS RProvinceName,
  a.RPostCode AS RPostCode,
  pic.Picture AS Picture
FROM ComMPerson p
  LEFT JOIN ComBPersonType pt ON pt.PersonTypeID = p.PersonTypeID
  LEFT JOIN ComBPrefix pf ON pf.PrefixID = p.PrefixID
  LEFT JOIN ComBGender g ON g.GenderID = p.GenderID
  LEFT JOIN ComBBlood b ON b.BloodID = p.BloodID
  LEFT JOIN ComBNation n ON n.NationID = p.NationID
  LEFT JOIN ComBLineage l ON l.LineageID = p.LineageID
  LEFT JOIN ComBReligion rl ON rl.ReligionID = p.ReligionID
  LEFT JOIN ComMAddress a ON a.PersonID = p.PersonID
  LEFT JOIN ComBTambon t ON t.TambonID = a.TambonID
  LEFT JOIN ComBDistrict d ON d.DistrictID = a.DistrictID
  LEFT JOIN ComBProvince pv ON pv.ProvinceID = a.ProvinceID
  LEFT JOIN ComBTambon rt ON rt.TambonID = a.RTambonID
  LEFT JOIN ComBDistrict rd ON rd.DistrictID = a.RDistrictID
  LEFT JOIN ComBProvince rp ON rp.ProvinceID = a.RProvinceID
  LEFT JOIN ComMPersonPicture pic ON pic.PersonID = p.PersonID;
