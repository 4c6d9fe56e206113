// job_file: (engine helper) 
