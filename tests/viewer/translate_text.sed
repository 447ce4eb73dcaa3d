s/(Sun|Mon|Tues|Wednes|Thurs|Fri|Satur)day (January|February|March|April|May|June|July|August|September|October|November|December) [0-9]{1,2} [0-9]{2}:[0-9]{2}:[0-9]{2} [0-9]{4}/WEEKDAY MONTH DAY TIME YEAR/
s/( on:  ).*[0-9]{4}, [0-9]{2}:[0-9]{2}:[0-9]{2}$/\1DATE, TIME/
