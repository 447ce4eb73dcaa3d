* command words are matched case-sensitively
Exit
