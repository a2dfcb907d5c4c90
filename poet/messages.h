// The messages of loading a poet file, defined once: the loader writes them
// and bardolex-lint quotes them. Their spellings ("Couldnt", "genda", "arent",
// "recieve") are bardolex's own output, which scripts match byte for byte.
#pragma once

namespace bardolex::messages {

// Ends every format error of the file.
inline constexpr char kCouldntLoadPoet[] = "Couldnt load poet\n";
// Ends every bad noun or quality line.
inline constexpr char kItWentWrong[] = "It went wrong\n";

// Reading the file.
inline constexpr char kUnableToOpen[] = "Unable to open poet file\n";
inline constexpr char kTroubleReading[] = "Trouble reading poet file\n";
inline constexpr char kNoRoomToRead[] = "Trouble allocating data to read poet file\n";
inline constexpr char kNoRoomForLines[] = "Trouble allocating memory for poet file\n";
inline constexpr char kNoRoomForPoet[] = "Couldnt allocate space for poet data\n";

// The sections. A missing keyword is "Couldnt find " and the keyword.
inline constexpr char kCouldntFind[] = "Couldnt find ";
inline constexpr char kDodgyExclamations[] = "Dodgy exclamation data\n";
inline constexpr char kNoRoomForExclamations[] = "Trouble allocating memory for exclamation data\n";
inline constexpr char kNoNouns[] = "No nouns found\n";
inline constexpr char kNoRoomForNouns[] = "Ran out of memory\n";
inline constexpr char kNoVerbs[] = "There arent any verbs\n";
inline constexpr char kNoRoomForVerbs[] = "Ran out of space allocating memory for verbs\n";
inline constexpr char kTemplateBeforeHeader[] = "corrupt verb data 1\n";
inline constexpr char kHeaderSubject[] = "Subject = ";
inline constexpr char kHeaderObject[] = "Object = ";
inline constexpr char kBadVerbHeader[] = "Corrupt verb data 2\n";
inline constexpr char kNoRoomToComplete[] = "Low memory\n";
inline constexpr char kBadQualityHeader[] = "Corrupt quality data\n";
inline constexpr char kUnknownQualityType[] = "Failed to find type\n";

// Noun and quality lines. The backspace after "verb" is part of the output.
inline constexpr char kTroubleOnLine[] = "Trouble on line:\n";
inline constexpr char kNoGender[] = "\nCouldnt find genda of noun\n";
inline constexpr char kNoTypes[] = "No types found for verb\b";

}  // namespace bardolex::messages
